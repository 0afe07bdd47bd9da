#pragma once

#include "engine/ui/Graphic.h"

namespace Engine {

/// How much of an image is drawn.
enum class ImageFill : std::int32_t {
    Whole = 0,      // the whole shape
    Radial360 = 1,  // a sector from 12 o'clock, clockwise, fillAmount of the full turn
};

/// A flat shape filling its element's rectangle: a (rounded) rectangle, a circle, a ring or one of
/// the renderer's simple icons, optionally cut to a radial sector (progress rings).
class Image : public Graphic {
public:
    /// The shape drawn.
    UiShape Shape() const { return shape; }
    void SetShape(UiShape value) { shape = value; }
    /// Corner radius of a rectangle, canvas units.
    float CornerRadius() const { return cornerRadius; }
    void SetCornerRadius(float value) { cornerRadius = value; }
    /// Line width of a ring, canvas units.
    float Thickness() const { return thickness; }
    void SetThickness(float value) { thickness = value; }
    /// Whole shape or radial sector.
    ImageFill FillMethod() const { return fillMethod; }
    void SetFillMethod(ImageFill value) { fillMethod = value; }
    /// Share of the full turn drawn with a radial fill, 0..1; values above 1 draw the full shape,
    /// negative values nothing. Kept as given.
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float value) { fillAmount = value; }

    void Draw(UiDrawList& list, const UiDrawState& state) const override;

    static void Describe(FieldList<Image>& fields);

private:
    UiShape shape = UiShape::Rectangle;
    float cornerRadius = 0.0f;
    float thickness = 8.0f;
    ImageFill fillMethod = ImageFill::Whole;
    float fillAmount = 1.0f;
};

}  // namespace Engine
