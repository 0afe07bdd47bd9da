/*
 * Turns a pointer position along the control's rectangle into a value. Presses and drags share one
 * path ending in SetValue, which stores the clamped value, stretches the fill and only then
 * notifies. Listeners therefore run with the fill already up to date.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Slider)

void Slider::SetValue(float newValue) {
    const float previous = value;
    SetValueWithoutNotify(newValue);
    // Compared after clamping, so dragging further past an end raises nothing: 1.3 on a full
    // slider stays 1.
    if (value != previous)
        OnValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = std::clamp(newValue, 0.0f, 1.0f);
    if (UiRect* fill = fillRect.Get()) {
        fill->SetAnchorMin(glm::vec2(0.0f, fill->AnchorMin().y));
        fill->SetAnchorMax(glm::vec2(value, fill->AnchorMax().y));
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    if (!IsInteractable())
        return;
    const UiRect* rect = Owner().GetComponent<UiRect>();
    if (!rect)
        return;
    const UiBox box = rect->ScreenRect();
    const float width = box.Size().x;
    if (width <= 0.0f)
        return;
    // With a box from x 100 to 300, a pointer at 150 gives 0.25.
    SetValue((data.position.x - box.min.x) / width);
}

void Slider::OnPointerDown(PointerEventData& data) {
    SetFromPointer(data);
}

// Claiming the press as a potential drag keeps it from reaching a scroll view behind the slider.
void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& data) {
    SetFromPointer(data);
}

void Slider::Describe(FieldList<Slider>& fields) {
    Selectable::Describe(fields);
    fields.Field("value", &Slider::value).Field("fillRect", &Slider::fillRect);
}

}  // namespace Engine
