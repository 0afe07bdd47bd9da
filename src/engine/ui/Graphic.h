#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// What the UI walk hands each graphic: the alpha of the groups above it and the clip box.
struct UiDrawState {
    /// Product of the canvas group alphas above, 0..1.
    float alpha = 1.0f;
    /// Drawing outside this box (screen pixels) is cut off: the viewports of scroll views above.
    UiBox clip{glm::vec2(-1e9f), glm::vec2(1e9f)};
};

/// Something the UI draws in its element's rectangle and the pointer can hit. It needs a UiRect
/// on the same object; without one it is neither drawn nor hit.
class Graphic : public Component {
public:
    /// Colour with straight alpha.
    glm::vec4 Color() const { return color; }
    void SetColor(glm::vec4 value) { color = value; }
    /// Whether the pointer can hit this graphic (a hit makes its object the pointer's target).
    bool RaycastTarget() const { return raycastTarget; }
    void SetRaycastTarget(bool value) { raycastTarget = value; }

    /// The element's rectangle on the same object, or nullptr.
    UiRect* Rect() const { return Owner().GetComponent<UiRect>(); }
    /// Whether a pointer at `screenPoint` (pixels) is over this graphic.
    virtual bool Contains(glm::vec2 screenPoint) const;
    /// Adds this graphic to the frame's draw list.
    virtual void Draw(UiDrawList& list, const UiDrawState& state) const = 0;

    template <typename T>
    static void Describe(FieldList<T>& fields) {
        fields.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    }

protected:
    static glm::vec4 ToClip(const UiBox& box) { return {box.min.x, box.min.y, box.max.x, box.max.y}; }

    glm::vec4 color{1.0f};
    bool raycastTarget = true;
};

}  // namespace Engine
