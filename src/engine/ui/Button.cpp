#include "engine/ui/Button.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Button)

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        OnClick.Invoke();
        AnyClicked().Invoke();
    }
}

}  // namespace Engine
