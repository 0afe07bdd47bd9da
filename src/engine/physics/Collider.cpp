/*
 * Ties a collider's lifetime to its entry in the physics world: enabling registers it, disabling
 * or destruction removes it, and a shape change marks it dirty. Apart from OnEnable, the world is
 * found through the stored handle, so without an entry these calls change nothing.
 */
#include "engine/physics/Collider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {

Collider::Collider() = default;

namespace {

// The world that holds `collider`'s entry, or nullptr.
PhysicsWorld* WorldOf(const Collider& collider) {
    PhysicsWorld* world = PhysicsWorld::Resolve(collider.PhysicsEntry());
    return world && world->Owns(collider) ? world : nullptr;
}

}  // namespace

Collider::~Collider() {
    if (PhysicsWorld* world = WorldOf(*this))
        world->Unregister(*this);
}

void Collider::SetIsTrigger(bool isTrigger) {
    // Setting the same value again must not mark the entry dirty.
    if (_isTrigger == isTrigger)
        return;
    _isTrigger = isTrigger;
    ShapeChanged();
}

RigidBody* Collider::AttachedRigidBody() const {
    PhysicsWorld* world = WorldOf(*this);
    return world ? world->SimulatedBodyOn(Owner()) : nullptr;
}

void Collider::OnEnable() {
    GetWorld().GetSystem<PhysicsWorld>().Register(*this, _physics);
}

void Collider::OnDisable() {
    // When DeferredWhileStepping returns true, the entry is still registered after this returns.
    if (PhysicsWorld* world = WorldOf(*this); world && !world->DeferredWhileStepping("Removing", *this))
        world->Unregister(*this);
}

void Collider::ShapeChanged() {
    if (PhysicsWorld* world = WorldOf(*this))
        world->MarkDirty(*this);
}

}  // namespace Engine
