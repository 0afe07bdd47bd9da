/*
 * Computes screen pixels per canvas unit afresh on each call, so a resized screen or changed
 * setting takes effect at once, and starts the UI systems when a canvas awakes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Canvas)

float Canvas::ScaleFactor() const {
    const float widthScale = Screen::Width() / std::max(referenceResolution.x, 1.0f);
    const float heightScale = Screen::Height() / std::max(referenceResolution.y, 1.0f);
    // On a 1920 × 1080 screen with the default reference the ratios are 1.78 and 0.5625; the
    // smaller wins, and Size becomes about 3413 × 1920.
    if (shrink) {
        const float smaller = std::min(widthScale, heightScale);
        return smaller > 0.0f ? smaller : 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float scale = std::exp2(std::lerp(std::log2(widthScale), std::log2(heightScale), match));
    // A zero screen side can give zero or NaN here; both fail the test and yield 1, which Size can
    // divide by.
    return scale > 0.0f ? scale : 1.0f;
}

glm::vec2 Canvas::Size() const {
    return glm::vec2(Screen::Width(), Screen::Height()) / ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
    // Starting at the parent keeps the canvas from finding itself.
    const SceneObject* parent = Owner().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>(Include::Inactive);
}

void Canvas::Awake() {
    // A canvas is what brings the UI to a world: drawing and pointer delivery start with the first one.
    World& world = GetWorld();
    world.GetSystem<UiSystem>();
    world.GetSystem<EventSystem>();
}

void Canvas::Describe(FieldList<Canvas>& fields) {
    fields.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder)
        .Field("shrink", &Canvas::shrink);
}

}  // namespace Engine
