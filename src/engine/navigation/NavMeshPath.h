#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// How far a computed path goes.
enum class NavMeshPathStatus : std::int32_t {
    /// The path ends at the requested target.
    PathComplete = 0,
    /// The target cannot be reached; the path ends at the reachable point nearest to it.
    PathPartial = 1,
    /// No path: the start or the target is off the navigation mesh, or there is no mesh.
    PathInvalid = 2,
};

/// A path over the navigation mesh, filled by NavMesh::CalculatePath or
/// NavMeshAgent::CalculatePath and handed to NavMeshAgent::SetPath. A path is a snapshot: when
/// obstacles change the mesh afterwards, an agent given the path replans the stale part itself.
class NavMeshPath {
public:
    /// Complete, partial, or invalid (also for a path never computed).
    NavMeshPathStatus Status() const { return _status; }
    /// The turning points from the start to the end of the path, world space (m); empty when invalid.
    const std::vector<glm::vec3>& Corners() const { return _corners; }
    /// Length of the polyline through the corners (m).
    float Length() const;
    /// Forgets the path; its status becomes invalid.
    void ClearCorners();

private:
    friend class NavigationWorld;

    NavMeshPathStatus _status = NavMeshPathStatus::PathInvalid;
    std::vector<glm::vec3> _corners;
    // The mesh polygons the path crosses, first to last, and the polygon nearest to the target
    // (the last polygon only when the path is complete).
    std::vector<std::uint64_t> _polygons;
    std::uint64_t _targetPolygon = 0;
    // Where the target snapped onto the mesh (m).
    glm::vec3 _target{0.0f};
};

/// Where a point came to rest on the navigation mesh.
struct NavMeshHit {
    /// The nearest point of the mesh, world space (m).
    glm::vec3 position{0.0f};
    /// Distance from the sampled point to `position` (m).
    float distance = 0.0f;
    /// Whether a point was found.
    bool hit = false;
};

}  // namespace Engine
