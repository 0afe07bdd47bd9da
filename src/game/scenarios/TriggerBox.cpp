#include "game/scenarios/TriggerBox.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"

namespace Game::Scenarios {

void TriggerBox::Describe(Engine::FieldList<TriggerBox>& fields) {
    fields.Field("tag", &TriggerBox::tag);
}

void TriggerBox::OnTriggerEnter(Engine::Collider& other) {
    if (other.Owner().CompareTag(tag))
        OnTriggerBoxEnter.Invoke();
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::TriggerBox)
