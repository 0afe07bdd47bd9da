#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Collider::Collider() = default;

Collider::~Collider() {
    if (_world)
        _world->Unregister(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger)
        return;
    _isTrigger = isTrigger;
    ShapeChanged();
}

RigidBody* Collider::AttachedRigidBody() const {
    return _world ? _world->SimulatedBodyOn(Owner()) : nullptr;
}

void Collider::OnEnable() {
    GetWorld().GetSystem<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable() {
    if (_world && !_world->DeferredWhileStepping("Removing", *this))
        _world->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (_world)
        _world->MarkDirty(*this);
}

}  // namespace Engine
