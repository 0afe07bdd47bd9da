#include "engine/navigation/NavMeshAgent.h"

#include <limits>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavigationWorld.h"

namespace Engine {

NavigationWorld* NavMeshAgent::Navigation() const {
    return NavigationWorld::Resolve(_navigation);
}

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
    GetWorld().GetSystem<NavigationWorld>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (Navigation())
        Navigation()->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!Enabled())
        return false;
    if (!Navigation() || _crowdIndex < 0) {
        // Not placed yet (woken before the surface, or the mesh bakes later in this batch).
        _requestedDestination = target;
        _destinationWaiting = true;
        return true;
    }
    return Navigation()->RequestDestination(*this, target);
}

glm::vec3 NavMeshAgent::Destination() const {
    if (_destinationWaiting)
        return _requestedDestination;
    if (Navigation() && Navigation()->HasTarget(*this))
        return Navigation()->AgentTarget(*this) + glm::vec3(0.0f, baseOffset, 0.0f);
    return GetTransform().Position();
}

bool NavMeshAgent::CalculatePath(const glm::vec3& target, NavMeshPath& path) const {
    path.ClearCorners();
    if (!Navigation() || !IsOnNavMesh())
        return false;
    return Navigation()->AgentPath(*this, target, path);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (!Navigation() || !Enabled())
        return false;
    _destinationWaiting = false;
    return Navigation()->SetAgentPath(*this, path);
}

void NavMeshAgent::ResetPath() {
    if (Navigation())
        Navigation()->ResetAgent(*this);
    _destinationWaiting = false;
}

bool NavMeshAgent::HasPath() const {
    return _destinationWaiting || (Navigation() && Navigation()->HasTarget(*this));
}

bool NavMeshAgent::PathPending() const {
    return _destinationWaiting || (Navigation() && Navigation()->IsPending(*this));
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    return Navigation() ? Navigation()->AgentPathStatus(*this) : NavMeshPathStatus::PathInvalid;
}

float NavMeshAgent::RemainingDistance() const {
    if (!Navigation())
        return 0.0f;
    return Navigation()->AgentRemainingDistance(*this);
}

glm::vec3 NavMeshAgent::Velocity() const {
    return Navigation() ? Navigation()->AgentVelocity(*this) : glm::vec3(0.0f);
}

bool NavMeshAgent::IsOnNavMesh() const {
    return Navigation() && Navigation()->IsAgentOnMesh(*this);
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!Navigation())
        return false;
    _destinationWaiting = false;
    return Navigation()->WarpAgent(*this, position, false);
}

}  // namespace Engine
