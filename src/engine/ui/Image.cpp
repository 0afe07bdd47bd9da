/*
 * Turns the image's settings into a single quad for the draw list, placed by the element's screen
 * rectangle and carrying the alpha and clip box of the groups above. Describe lists the base
 * fields before its own.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Image)

void Image::Draw(UiDrawList& list, const UiDrawState& state) const {
    const UiRect* rect = Rect();
    if (!rect)
        return;
    // Only the radial fill reads fillAmount: 1.5 draws the full turn, while -0.2 clamps to 0 and
    // adds no quad.
    const float fill = fillMethod == ImageFill::Radial360 ? std::clamp(fillAmount, 0.0f, 1.0f) : 1.0f;
    if (fill <= 0.0f)
        return;
    const UiBox box = rect->ScreenRect();
    // Corner radius and ring width scale with the element; the smaller axis keeps them round.
    const glm::vec2 scale = rect->ScreenScale();
    // Absolute values keep sizes positive under a mirrored scale: scale (-2, 3) gives unit 2, so a
    // radius of 10 becomes 20 pixels.
    const float unit = std::min(std::abs(scale.x), std::abs(scale.y));
    UiQuad quad;
    quad.min = box.min;
    quad.max = box.max;
    quad.color = glm::vec4(glm::vec3(color), color.w * state.alpha);
    quad.shape = shape;
    quad.cornerRadius = cornerRadius * unit;
    quad.thickness = thickness * unit;
    quad.fill = fill;
    quad.clip = ToClip(state.clip);
    list.Add(quad);
}

void Image::Describe(FieldList<Image>& fields) {
    Graphic::Describe(fields);
    fields.Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("thickness", &Image::thickness)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount);
}

}  // namespace Engine
