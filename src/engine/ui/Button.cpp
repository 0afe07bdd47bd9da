/*
 * Turns a pointer click into the button's own event, then the shared one, while the control is
 * interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Button)

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        OnClick.Invoke();
        AnyClicked().Invoke();
    }
}

void Button::Describe(FieldList<Button>& fields) {
    Selectable::Describe(fields);
}

}  // namespace Engine
