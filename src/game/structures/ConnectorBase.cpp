#include "game/structures/ConnectorBase.h"

#include "core/events/GameEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/structures/JointMotionConfiguration.h"

namespace Game::Structures {

using CoreTemplate::Scripts::StructureEventBus;
using CoreTemplate::Scripts::StructureEventType;

void ConnectorBase::Explode(glm::vec3, float) {}

void ConnectorBase::Start() {
    CheckForCloseParts();
    CreateJoints();
}

void ConnectorBase::CheckForCloseParts() {
    const Engine::LayerMask mask = SearchMask();
    const std::vector<Engine::Collider*> colliders = Engine::Physics::OverlapBox(
        GetTransform().Position(), glm::vec3(SearchHalfExtent), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), mask);
    _attachedBodiesList.clear();
    for (Engine::Collider* collider : colliders) {
        Engine::RigidBody* body = collider->Owner().GetComponent<Engine::RigidBody>();
        if (!body) {
            // A joint to a collider without a body would pin the connector to the world, not to
            // the part; content is expected to give every reachable part a body of its own.
            Engine::Log::Warning("Connector '" + Owner().Path() + "' skips collider '" +
                                 collider->Owner().Path() + "': it has no rigid body to join.");
            continue;
        }
        _attachedBodiesList.emplace_back(body);
    }
}

void ConnectorBase::CreateJoints() {
    _joints.clear();
    for (const auto& entry : _attachedBodiesList) {
        auto& joint = Owner().AddComponent<Engine::ConfigurableJoint>();
        _joints.emplace_back(&joint);
        SetupJoint(joint, *entry.Get());
    }
}

void ConnectorBase::SetupJoint(Engine::ConfigurableJoint& joint, Engine::RigidBody& body) {
    _isConnected = true;
    joint.SetConnectedBody(&body);
    const auto* configuration = body.Owner().GetComponent<JointMotionConfiguration>();
    joint.SetXMotion(Engine::JointMotion::Locked);
    joint.SetYMotion(Engine::JointMotion::Locked);
    joint.SetZMotion(Engine::JointMotion::Locked);
    joint.SetAngularXMotion(configuration ? configuration->xMotion : Engine::JointMotion::Locked);
    joint.SetAngularYMotion(configuration ? configuration->yMotion : Engine::JointMotion::Locked);
    joint.SetAngularZMotion(configuration ? configuration->zMotion : Engine::JointMotion::Locked);
    joint.SetBreakForce(_breakForce);
    joint.SetBreakTorque(_breakTorque);
    // A joint that locks everything and never gives way holds the part as part of one rigid body.
    joint.SetRigidWeld(true);
}

void ConnectorBase::BreakJoints() {
    _isConnected = false;
    for (const auto& joint : _joints) {
        if (Engine::ConfigurableJoint* live = joint.Get()) {
            // Out of the simulation at once, so no physics step of this frame still holds the
            // parts; the component itself goes at the end of the frame.
            live->SetEnabled(false);
            live->GetWorld().Destroy(*live);
        }
    }
    if (!OnExplodeEvent.Empty())
        OnExplodeEvent.Invoke(*this);
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);
}

StaticConnector::StaticConnector() : ConnectorBase(UnbreakableJoints{}) {}

void StaticConnector::Explode(glm::vec3, float) {
    BreakJoints();
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::ConnectorBase)
BOLTFALL_REGISTER_COMPONENT(Game::Structures::StaticConnector)
