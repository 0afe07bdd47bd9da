#include "game/scenarios/DroppedSubject.h"

#include <string>

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace Game::Scenarios {

void DroppedSubject::Describe(Engine::FieldList<DroppedSubject>&) {}

void DroppedSubject::OnCollisionEnter(const Engine::Collision& other) {
    if (!_shouldContinueChecking || !other.object)
        return;
    const bool wrong = other.object->CompareTag(WrongTargetTag);
    const bool ground = other.object->CompareTag(GroundTag);
    if (wrong || ground) {
        // Listeners run before StopChecking, so during the event IsChecking() is still true and
        // the object still has its own tag.
        OnTargetCollision.Invoke(other, false, wrong ? DropCollisionType::Target : DropCollisionType::Other);
        StopChecking();
    } else if (other.object->CompareTag(RightTargetTag)) {
        OnTargetCollision.Invoke(other, true, DropCollisionType::Target);
        StopChecking();
    }
}

void DroppedSubject::Update() {
    if (!_shouldContinueChecking)
        return;
    const Engine::RigidBody* body = Owner().GetComponent<Engine::RigidBody>();
    bool stillHeld = false;
    if (const auto* structure = GetWorld().FindFirst<Game::Structures::Structure>()) {
        for (const Engine::Ref<Game::Structures::Connector>& connector : structure->Connectors())
            stillHeld = stillHeld || (connector && connector->IsConnected());
    }
    if (!body || body->IsKinematic() || stillHeld || glm::length(body->Velocity()) > RestSpeed) {
        _restSeconds = 0.0f;
        return;
    }
    _restSeconds += Engine::Time::DeltaTime();
    if (_restSeconds < RestSeconds)
        return;
    // The parts and the bolts are looked through: what they lie on decides. The ray starts just
    // under the subject, so it does not meet the subject itself.
    Engine::LayerMask mask = Engine::LayerMask::DefaultRaycast();
    mask.bits &= ~Engine::LayerMask::FromNames({"StructurePart", "Connector"}).bits;
    float belowCentre = 0.0f;
    if (const Engine::SphereCollider* sphere = Owner().GetComponent<Engine::SphereCollider>()) {
        const glm::vec3 scale = GetTransform().LossyScale();
        belowCentre = sphere->Radius() * std::max({scale.x, scale.y, scale.z});
    }
    Engine::Collision below;
    Engine::RaycastHit hit;
    const glm::vec3 from = GetTransform().Position() - glm::vec3(0.0f, belowCentre + 0.01f, 0.0f);
    if (Engine::Physics::Raycast(from, glm::vec3(0.0f, -1.0f, 0.0f), hit, RestRayDistance, mask)) {
        below.object = hit.object;
        below.point = hit.point;
    }
    const bool right = below.object && below.object->CompareTag(RightTargetTag);
    const bool wrong = below.object && below.object->CompareTag(WrongTargetTag);
    OnTargetCollision.Invoke(below, right,
                             right || wrong ? DropCollisionType::Target : DropCollisionType::Other);
    StopChecking();
}

void DroppedSubject::StopChecking() {
    _shouldContinueChecking = false;
    Owner().SetTag(std::string(UntaggedTag));
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::DroppedSubject)
