#include "engine/physics/Joint.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

Joint::~Joint() {
    if (_world)
        _world->Unregister(*this);
}

void Joint::SetConnectedBody(RigidBody* body) {
    _connectedBody = body;
    _connectedNamed = body != nullptr;
    SettingsChanged(true);
}

void Joint::OnEnable() {
    if (_connectedBody.Get())
        _connectedNamed = true;
    GetWorld().GetSystem<PhysicsWorld>().Register(*this);
}

void Joint::OnDisable() {
    if (_world && !_world->DeferredWhileStepping("Removing", *this))
        _world->Unregister(*this);
}

void Joint::SettingsChanged(bool reanchor) {
    _reanchor = _reanchor || reanchor;
    if (_world)
        _world->MarkDirty(*this);
}

}  // namespace Engine
