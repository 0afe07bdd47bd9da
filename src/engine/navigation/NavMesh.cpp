/*
 * Forwards static navigation queries to the current world's NavigationWorld, looked up anew on
 * each call so that no pointer outlives a change of world, and holds the small path helpers.
 */
#include "engine/navigation/NavMesh.h"

#include "engine/navigation/NavigationWorld.h"

namespace Engine {

namespace {

NavigationWorld& Navigation() {
    return World::Current().GetSystem<NavigationWorld>();
}

}  // namespace

bool NavMesh::CalculatePath(const glm::vec3& source, const glm::vec3& target, NavMeshPath& path) {
    return Navigation().CalculatePath(source, target, path);
}

bool NavMesh::SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) {
    return Navigation().SamplePosition(position, maxDistance, hit);
}

bool NavMesh::IsBaked() {
    return Navigation().EnsureBaked();
}

// Corners (0,0,0), (3,0,4), (3,0,5) give 5 + 1 = 6; with no corner or a single one the loop never
// runs and the length is 0.
float NavMeshPath::Length() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < _corners.size(); ++i)
        length += glm::length(_corners[i] - _corners[i - 1]);
    return length;
}

void NavMeshPath::ClearCorners() {
    _status = NavMeshPathStatus::PathInvalid;
    _corners.clear();
    _polygons.clear();
    _targetPolygon = 0;
    _target = glm::vec3(0.0f);
}

}  // namespace Engine
