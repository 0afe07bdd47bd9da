#include "game/scenarios/DroppedSubject.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Scenarios {

void DroppedSubject::Describe(Engine::FieldList<DroppedSubject>&) {}

void DroppedSubject::OnCollisionEnter(const Engine::Collision& other) {
    if (!_shouldContinueChecking || !other.object)
        return;
    const bool wrong = other.object->CompareTag(WrongTargetTag);
    const bool ground = other.object->CompareTag(GroundTag);
    if (wrong || ground) {
        OnTargetCollision.Invoke(other, false, wrong ? DropCollisionType::Target : DropCollisionType::Other);
        StopChecking();
    } else if (other.object->CompareTag(RightTargetTag)) {
        OnTargetCollision.Invoke(other, true, DropCollisionType::Target);
        StopChecking();
    }
}

void DroppedSubject::StopChecking() {
    _shouldContinueChecking = false;
    Owner().SetTag(std::string(UntaggedTag));
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::DroppedSubject)
