#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"
#include "engine/core/WorldContext.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::Button)

Event<>& Button::AnyClicked() {
    // Per world: a click in a copy of the level never sounds in the game.
    struct AnyClickedTag {};
    return WorldLocal<Event<>, AnyClickedTag>::Get();
}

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
