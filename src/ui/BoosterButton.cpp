/*
 * Names the count label for the field list and stores a reference to its own object's button at
 * every enabling.
 */
#include "ui/BoosterButton.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void BoosterButton::Describe(Engine::FieldList<BoosterButton>& fields) {
    fields.Field("countText", &BoosterButton::countText);
}

void BoosterButton::OnEnable() {
    _button = Engine::Ref<Engine::Button>(Owner().GetComponent<Engine::Button>());
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::BoosterButton)
