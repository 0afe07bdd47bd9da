#pragma once

#include <glm/glm.hpp>

#include "engine/navigation/NavMeshPath.h"

namespace Engine {

/// Queries against the current world's navigation mesh (the one baked by its NavMeshSurface).
/// They see every obstacle change made so far: pending tile rebuilds are finished first.
class NavMesh {
public:
    /// Computes a path from `source` to `target` into `path`. Returns false, with the path
    /// invalid, when there is no mesh or either point has no mesh within reach; a partial path
    /// (the target is cut off) still returns true.
    static bool CalculatePath(const glm::vec3& source, const glm::vec3& target, NavMeshPath& path);
    /// The mesh point nearest to `position` within `maxDistance` (m) horizontally and vertically.
    static bool SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit);
    /// Whether a baked mesh exists in the current world.
    static bool IsBaked();
};

}  // namespace Engine
