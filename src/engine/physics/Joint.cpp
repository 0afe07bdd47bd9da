/*
 * Connects a joint component to its entry in the physics world. Enabling registers it, disabling
 * or destruction removes it, and setters report changes through SettingsChanged. Load, broken and
 * active states live in the world, so a joint without an entry reads as zero or false.
 */
#include "engine/physics/Joint.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

namespace {

// The world that holds `joint`'s entry, or nullptr.
PhysicsWorld* WorldOf(const Joint& joint) {
    PhysicsWorld* world = PhysicsWorld::Resolve(joint.PhysicsEntry());
    return world && world->Owns(joint) ? world : nullptr;
}

}  // namespace

Joint::~Joint() {
    if (PhysicsWorld* world = WorldOf(*this))
        world->Unregister(*this);
}

float Joint::CurrentForce() const {
    const PhysicsWorld* world = WorldOf(*this);
    return world ? world->JointStateOf(*this).currentForce : 0.0f;
}

float Joint::CurrentTorque() const {
    const PhysicsWorld* world = WorldOf(*this);
    return world ? world->JointStateOf(*this).currentTorque : 0.0f;
}

bool Joint::IsBroken() const {
    const PhysicsWorld* world = WorldOf(*this);
    return world && world->JointStateOf(*this).broken;
}

bool Joint::IsActiveInSimulation() const {
    const PhysicsWorld* world = WorldOf(*this);
    return world && world->JointStateOf(*this).built;
}

void Joint::SetConnectedBody(RigidBody* body) {
    // The flag is kept apart from the reference so that HasConnectedBody stays true after the body
    // is destroyed; passing nullptr clears both and ties the joint to the fixed world.
    _connectedBody = body;
    _connectedNamed = body != nullptr;
    SettingsChanged(true);
}

void Joint::OnEnable() {
    // The reference can also be filled through the described field, which bypasses
    // SetConnectedBody, so the flag is caught up before registering.
    if (_connectedBody.Get())
        _connectedNamed = true;
    GetWorld().GetSystem<PhysicsWorld>().Register(*this, _physics);
}

void Joint::OnDisable() {
    if (PhysicsWorld* world = WorldOf(*this); world && !world->DeferredWhileStepping("Removing", *this))
        world->Unregister(*this);
}

void Joint::SettingsChanged(bool reanchor) {
    if (PhysicsWorld* world = WorldOf(*this))
        world->JointSettingsChanged(*this, reanchor);
}

}  // namespace Engine
