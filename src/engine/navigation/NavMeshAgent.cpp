/*
 * Gives one character's view of the crowd that NavigationWorld steps. Enabling registers the
 * component there, and most calls forward through `_navigation`, falling back to a neutral answer
 * while it is null. A destination asked for before the agent has a crowd slot is kept in the
 * component, and the queries about destination and path take that waiting request into account.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <limits>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::NavMeshAgent)

void NavMeshAgent::Describe(FieldList<NavMeshAgent>& fields) {
    // Only the tuning values are listed; crowd slot, waiting request and last applied values are
    // runtime state and stay out.
    fields.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("baseOffset", &NavMeshAgent::baseOffset)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
}

void NavMeshAgent::OnEnable() {
    World::Current().GetSystem<NavigationWorld>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (_navigation)
        _navigation->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!Enabled())
        return false;
    // A null pointer means not registered, a negative index registered but without a crowd slot.
    // Either way only the latest request is kept, as a second call overwrites the first.
    if (!_navigation || _crowdIndex < 0) {
        // Not placed yet (woken before the surface, or the mesh bakes later in this batch).
        _requestedDestination = target;
        _destinationWaiting = true;
        return true;
    }
    return _navigation->RequestDestination(*this, target);
}

glm::vec3 NavMeshAgent::Destination() const {
    // A waiting request is returned exactly as given, since it has not been snapped to the mesh
    // yet.
    if (_destinationWaiting)
        return _requestedDestination;
    // The crowd's target lies on the mesh, so `baseOffset` lifts it to the height of the object's
    // origin: a target at y 1 with an offset of 0.5 reads as 1.5.
    if (_navigation && _navigation->HasTarget(*this))
        return _navigation->AgentTarget(*this) + glm::vec3(0.0f, baseOffset, 0.0f);
    return GetTransform().Position();
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) const {
    // Cleared before the checks, so a refused call cannot leave the corners of an earlier path
    // behind.
    path.ClearCorners();
    if (!_navigation || !IsOnNavMesh())
        return false;
    return _navigation->AgentPath(*this, target, path);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (!_navigation || !Enabled())
        return false;
    // The given path replaces a waiting request, which would otherwise still be reported as the
    // destination. It is dropped even if SetAgentPath then returns false.
    _destinationWaiting = false;
    return _navigation->SetAgentPath(*this, path);
}

void NavMeshAgent::ResetPath() {
    if (_navigation)
        _navigation->ResetAgent(*this);
    _destinationWaiting = false;
}

bool NavMeshAgent::HasPath() const {
    return _destinationWaiting || (_navigation && _navigation->HasTarget(*this));
}

bool NavMeshAgent::PathPending() const {
    return _destinationWaiting || (_navigation && _navigation->IsPending(*this));
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    return _navigation ? _navigation->AgentPathStatus(*this) : NavMeshPathStatus::PathInvalid;
}

float NavMeshAgent::RemainingDistance() const {
    if (!_navigation)
        return 0.0f;
    return _navigation->AgentRemainingDistance(*this);
}

glm::vec3 NavMeshAgent::Velocity() const {
    return _navigation ? _navigation->AgentVelocity(*this) : glm::vec3(0.0f);
}

bool NavMeshAgent::IsOnNavMesh() const {
    return _navigation && _navigation->IsAgentOnMesh(*this);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!_navigation)
        return false;
    _destinationWaiting = false;
    return _navigation->WarpAgent(*this, position, false);
}

}  // namespace Engine
