#include "engine/ui/Toggle.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Toggle)

void Toggle::SetIsOn(bool value) {
    if (isOn == value)
        return;
    SetIsOnWithoutNotify(value);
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

}  // namespace Engine
