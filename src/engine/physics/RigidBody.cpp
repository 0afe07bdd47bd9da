/*
 * Holds a body's settings and forwards everything about motion to the physics world that has its
 * entry. Calls look that world up afresh through BuiltWorld, so a body without an entry reads its
 * pose from the transform, reports zero velocity and drops impulses. Property setters store the
 * value first and then mark the body dirty; without an entry the value simply waits in its field.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/TypeRegistry.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

RigidBody::RigidBody() = default;

// Leaves at once instead of deferring as OnDisable does: the world lists its bodies by raw
// pointer, and this one is about to dangle.
RigidBody::~RigidBody() {
    if (PhysicsWorld* world = BuiltWorld())
        world->Unregister(*this);
}

bool RigidBody::IsSimulated() const {
    const PhysicsWorld* world = BuiltWorld();
    return world && world->IsBodyBuilt(*this);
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
    // Setting the current value again returns early, which spares the body a needless rebuild.
    if (_isKinematic == isKinematic)
        return;
    _isKinematic = isKinematic;
    PropertiesChanged();
}

glm::vec3 RigidBody::Position() const {
    glm::vec3 position;
    glm::quat rotation;
    // BodyPose may decline even for a registered body, and then the transform answers. The cast is
    // needed because it takes a mutable body.
    if (PhysicsWorld* world = BuiltWorld();
        world && world->BodyPose(const_cast<RigidBody&>(*this), position, rotation))
        return position;
    return GetTransform().Position();
}

glm::quat RigidBody::Rotation() const {
    glm::vec3 position;
    glm::quat rotation;
    if (PhysicsWorld* world = BuiltWorld();
        world && world->BodyPose(const_cast<RigidBody&>(*this), position, rotation))
        return rotation;
    return GetTransform().Rotation();
}

void RigidBody::SetPosition(const glm::vec3& position) {
    // The transform has to be written first, because Teleport moves the body to wherever its
    // transform is now.
    GetTransform().SetPosition(position);
    if (PhysicsWorld* world = BuiltWorld())
        world->Teleport(*this);
}

void RigidBody::SetRotation(const glm::quat& rotation) {
    GetTransform().SetRotation(rotation);
    if (PhysicsWorld* world = BuiltWorld())
        world->Teleport(*this);
}

glm::vec3 RigidBody::Velocity() const {
    PhysicsWorld* world = BuiltWorld();
    return world ? world->BodyVelocity(const_cast<RigidBody&>(*this)) : glm::vec3(0.0f);
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    // Without an entry the velocity is dropped, not stored for a later registration.
    if (PhysicsWorld* world = BuiltWorld())
        world->SetBodyVelocity(*this, velocity);
}

glm::vec3 RigidBody::AngularVelocity() const {
    PhysicsWorld* world = BuiltWorld();
    return world ? world->BodyAngularVelocity(const_cast<RigidBody&>(*this)) : glm::vec3(0.0f);
}

void RigidBody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (PhysicsWorld* world = BuiltWorld())
        world->SetBodyAngularVelocity(*this, angularVelocity);
}

void RigidBody::AddImpulse(const glm::vec3& impulse) {
    if (PhysicsWorld* world = BuiltWorld())
        world->AddBodyImpulse(*this, impulse, glm::vec3(0.0f));
}

void RigidBody::AddAngularImpulse(const glm::vec3& angularImpulse) {
    if (PhysicsWorld* world = BuiltWorld())
        world->AddBodyImpulse(*this, glm::vec3(0.0f), angularImpulse);
}

bool RigidBody::IsSleeping() const {
    PhysicsWorld* world = BuiltWorld();
    return world && world->IsBodySleeping(const_cast<RigidBody&>(*this));
}

void RigidBody::Sleep() {
    if (PhysicsWorld* world = BuiltWorld())
        world->SetBodySleeping(*this, true);
}

void RigidBody::WakeUp() {
    if (PhysicsWorld* world = BuiltWorld())
        world->SetBodySleeping(*this, false);
}

bool RigidBody::IsInCluster() const {
    PhysicsWorld* world = BuiltWorld();
    return world && world->IsBodyInCluster(const_cast<RigidBody&>(*this));
}

void RigidBody::OnEnable() {
    GetWorld().GetSystem<PhysicsWorld>().Register(*this, _physics);
}

void RigidBody::OnDisable() {
    // During a step the deferral returns true, so the entry stays until the world carries out the
    // removal right after the step. Otherwise it returns false and the body leaves now.
    if (PhysicsWorld* world = BuiltWorld(); world && !world->DeferredWhileStepping("Removing", *this))
        world->Unregister(*this);
}

PhysicsWorld* RigidBody::BuiltWorld() const {
    PhysicsWorld* world = PhysicsWorld::Resolve(_physics);
    // Resolve only shows that the world which made the handle still lives; Owns then confirms that
    // it holds this body's entry. Both must pass before a caller may use the world.
    return world && world->Owns(*this) ? world : nullptr;
}

void RigidBody::PropertiesChanged() {
    if (PhysicsWorld* world = BuiltWorld())
        world->MarkDirty(*this);
}

void RigidBody::Describe(FieldList<RigidBody>& fields) {
    fields.Field("mass", &RigidBody::_mass)
        .Field("inertiaTensor", &RigidBody::_inertiaTensor)
        .Field("drag", &RigidBody::_drag)
        .Field("angularDrag", &RigidBody::_angularDrag)
        .Field("useGravity", &RigidBody::_useGravity)
        .Field("isKinematic", &RigidBody::_isKinematic);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::RigidBody)
