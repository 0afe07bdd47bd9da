#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationHandle.h"

namespace Engine {

template <typename Owner>
class FieldList;
class NavigationWorld;

/// A character that walks its object over the navigation mesh. The agents of a world are stepped
/// together (one crowd) in every physics step after the simulation, so their walk is as
/// deterministic as the physics; the object's position (plus `baseOffset` up) and, with
/// `updateRotation`, its heading about the vertical are written after each step.
///
/// An enabled agent is placed on the mesh where its object stands; code that moves the object
/// meanwhile warps the agent there. Disabling the component takes the agent off the mesh and
/// forgets its destination; enabling it places it again.
///
/// Walking: the agent accelerates by `acceleration` up to `speed` along its path, slows down near
/// the end, and stops (its speed limit drops to zero, it brakes by `acceleration`) as soon as the
/// remaining distance of a path that reaches the destination is at most `stoppingDistance`. While
/// the destination is cut off it walks to the nearest reachable point, holds still there, and
/// looks for a way on about once a second. Near the end of a path the crowd slows the agent in
/// proportion to the distance left (within two radii), so with a small stopping distance the last
/// metre takes about a second.
class NavMeshAgent : public Component {
public:
    /// Top speed (m/s).
    float speed = 3.5f;
    /// Turning rate of the heading (degrees/s).
    float angularSpeed = 120.0f;
    /// Largest change of velocity (m/s²), speeding up and braking.
    float acceleration = 8.0f;
    /// The agent stops when this close to its destination along its path (m).
    float stoppingDistance = 0.0f;
    /// Radius of the agent among other agents (m).
    float radius = 0.5f;
    /// Height of the agent (m).
    float height = 2.0f;
    /// Height of the object's origin above the mesh (m).
    float baseOffset = 0.0f;
    /// Whether the agent turns its object towards where it walks.
    bool updateRotation = true;

    /// Sends the agent to the mesh point nearest to `target`. Returns false when the component is
    /// disabled or the target has no mesh within reach. Called before the agent is placed (in the
    /// same Awake batch), the request waits for the placement and returns true.
    bool SetDestination(const glm::vec3& target);
    /// The destination as snapped onto the mesh (m); the object's position when there is none.
    glm::vec3 Destination() const;
    /// Computes a path from where the agent stands to `target` into `path` without moving. Returns
    /// false (the path invalid) when the agent is not on the mesh or the target has no mesh near.
    bool CalculatePath(const glm::vec3& target, NavMeshPath& path) const;
    /// Makes the agent walk `path` (complete or partial) towards the path's target. Returns false
    /// when the path is invalid or the agent is not on the mesh.
    bool SetPath(const NavMeshPath& path);
    /// Forgets the destination; the agent brakes where it is.
    void ResetPath();

    /// Whether a destination is set (reached or not).
    bool HasPath() const;
    /// Whether a destination was set and its path is still being searched.
    bool PathPending() const;
    /// Whether the current path reaches the destination (complete), ends short of it (partial),
    /// or there is none (invalid).
    NavMeshPathStatus PathStatus() const;
    /// Distance left along the current path (m): 0 without a destination, infinity while pending.
    float RemainingDistance() const;
    /// Whether the agent stopped within `stoppingDistance` of its destination.
    bool HasArrived() const { return _arrived; }
    /// Current velocity (m/s).
    glm::vec3 Velocity() const;
    /// Whether the agent stands on the mesh (never while disabled).
    bool IsOnNavMesh() const;
    /// Moves the agent (and its object) to the mesh point nearest to `position` at once, keeping no
    /// velocity and forgetting the destination. Returns false when there is no mesh near.
    bool Warp(const glm::vec3& position);

    static void Describe(FieldList<NavMeshAgent>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;

    std::int32_t _crowdIndex = -1;  // slot in the world's crowd while placed
    // The navigation world it is registered with, checked at every use.
    NavigationWorld* Navigation() const;
    NavigationHandle _navigation;
    bool _arrived = false;
    bool _waiting = false;             // held at the end of a partial path until the crowd finds a way on
    bool _destinationWaiting = false;  // set before placement, applied when placed
    glm::vec3 _requestedDestination{0.0f};
    glm::vec3 _writtenPosition{0.0f};  // object position after the last step
    float _appliedSpeed = -1.0f;       // crowd parameters last given, to notice field changes
    float _appliedAcceleration = -1.0f;
    float _appliedRadius = -1.0f;
    float _appliedHeight = -1.0f;
};

}  // namespace Engine
