/*
 * Flips a flag on a click, mirrors it in the mark's enabled state, then notifies; setting the
 * current state again does nothing.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Toggle)

void Toggle::SetIsOn(bool value) {
    if (isOn == value)
        return;
    SetIsOnWithoutNotify(value);
    // Comes after the mark is switched, so listeners find flag and mark in agreement.
    OnValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* mark = graphic.Get())
        mark->SetEnabled(isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable())
        SetIsOn(!isOn);
}

void Toggle::Describe(FieldList<Toggle>& fields) {
    Selectable::Describe(fields);
    fields.Field("isOn", &Toggle::isOn).Field("graphic", &Toggle::graphic);
}

}  // namespace Engine
