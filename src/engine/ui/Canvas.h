#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// The root of a UI tree. Its elements are laid out in canvas units: pixels of a portrait
/// reference screen (1080 × 1920 by default) scaled to the real screen.
///
/// The scale matches the screen's width by default (matchWidthOrHeight 0): a portrait layout
/// keeps its whole reference width on every phone and taller screens give the extra height to
/// stretching elements. 1 matches the height instead; values between blend the two
/// logarithmically, so 0.5 treats a screen twice as wide and half as tall as the reference as 1:1.
/// With `shrink` set the scale is instead the smaller of the width and height ratios, so the
/// whole reference layout fits on the screen: a landscape or fullscreen window keeps the
/// portrait layout's proportions instead of blowing the top banner up over the scene.
/// A canvas under another canvas is laid out as an ordinary element of the outer one.
///
/// Root canvases are drawn, and hit by the pointer, in ascending `sortOrder`: a higher order lies
/// over a lower one whatever scene each comes from; equal orders keep hierarchy order.
class Canvas : public Component {
public:
    static constexpr glm::vec2 DefaultReferenceResolution{1080.0f, 1920.0f};

    /// The screen size the layout was made for, pixels.
    glm::vec2 ReferenceResolution() const { return referenceResolution; }
    void SetReferenceResolution(glm::vec2 value) { referenceResolution = value; }
    /// 0: scale to match the width, 1: match the height; between: a logarithmic blend.
    float MatchWidthOrHeight() const { return matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float value) { matchWidthOrHeight = value; }

    /// Whether the scale is the smaller of the width and height ratios (matchWidthOrHeight unused).
    bool Shrink() const { return shrink; }
    void SetShrink(bool value) { shrink = value; }

    /// Drawing order among root canvases: higher lies on top. Default 0.
    std::int32_t SortOrder() const { return sortOrder; }
    void SetSortOrder(std::int32_t value) { sortOrder = value; }

    /// Screen pixels per canvas unit.
    float ScaleFactor() const;
    /// The canvas's size in canvas units (the screen divided by the scale factor).
    glm::vec2 Size() const;
    /// Whether no canvas sits above this one.
    bool IsRootCanvas() const;

    static void Describe(FieldList<Canvas>& fields);

protected:
    void Awake() override;

private:
    glm::vec2 referenceResolution = DefaultReferenceResolution;
    float matchWidthOrHeight = 0.0f;
    std::int32_t sortOrder = 0;
    bool shrink = false;
};

}  // namespace Engine
