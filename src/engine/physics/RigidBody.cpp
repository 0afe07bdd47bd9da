#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() {
    if (_world)
        _world->Unregister(*this);
}

void RigidBody::SetMass(float mass) {
    _mass = mass;
    PropertiesChanged();
}

void RigidBody::SetInertiaTensor(const glm::vec3& inertia) {
    _inertiaTensor = inertia;
    PropertiesChanged();
}

void RigidBody::SetDrag(float drag) {
    _drag = drag;
    PropertiesChanged();
}

void RigidBody::SetAngularDrag(float angularDrag) {
    _angularDrag = angularDrag;
    PropertiesChanged();
}

void RigidBody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    PropertiesChanged();
}

void RigidBody::SetIsKinematic(bool isKinematic) {
    if (_isKinematic == isKinematic)
        return;
    _isKinematic = isKinematic;
    PropertiesChanged();
}

glm::vec3 RigidBody::Position() const {
    if (btRigidBody* body = Native())
        return ToGlm(body->getWorldTransform().getOrigin());
    return GetTransform().Position();
}

glm::quat RigidBody::Rotation() const {
    if (btRigidBody* body = Native())
        return ToGlm(body->getWorldTransform().getRotation());
    return GetTransform().Rotation();
}

void RigidBody::SetPosition(const glm::vec3& position) {
    GetTransform().SetPosition(position);
    if (_world)
        _world->Teleport(*this);
}

void RigidBody::SetRotation(const glm::quat& rotation) {
    GetTransform().SetRotation(rotation);
    if (_world)
        _world->Teleport(*this);
}

glm::vec3 RigidBody::Velocity() const {
    btRigidBody* body = Native();
    return body ? ToGlm(body->getLinearVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (btRigidBody* body = Native(); body && !_isKinematic) {
        body->setLinearVelocity(ToBullet(velocity));
        body->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    btRigidBody* body = Native();
    return body ? ToGlm(body->getAngularVelocity()) : glm::vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (btRigidBody* body = Native(); body && !_isKinematic) {
        body->setAngularVelocity(ToBullet(angularVelocity));
        body->activate(true);
    }
}

void RigidBody::AddImpulse(const glm::vec3& impulse) {
    if (btRigidBody* body = Native(); body && !_isKinematic) {
        body->applyCentralImpulse(ToBullet(impulse));
        body->activate(true);
    }
}

void RigidBody::AddAngularImpulse(const glm::vec3& angularImpulse) {
    if (btRigidBody* body = Native(); body && !_isKinematic) {
        body->applyTorqueImpulse(ToBullet(angularImpulse));
        body->activate(true);
    }
}

bool RigidBody::IsSleeping() const {
    btRigidBody* body = Native();
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::Sleep() {
    if (btRigidBody* body = Native(); body && !_isKinematic) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}

void RigidBody::WakeUp() {
    if (btRigidBody* body = Native())
        body->activate(true);
}

void RigidBody::OnEnable() {
    World::Current().GetSystem<PhysicsWorld>().Register(*this);
}

void RigidBody::OnDisable() {
    if (_world)
        _world->Unregister(*this);
}

btRigidBody* RigidBody::Native() const {
    if (!_world)
        return nullptr;
    _world->EnsureBuilt(const_cast<RigidBody&>(*this));
    return _native.get();
}

void RigidBody::PropertiesChanged() {
    if (_world)
        _world->MarkDirty(*this);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::RigidBody)
