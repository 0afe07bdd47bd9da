#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/navigation/NavigationHandle.h"

namespace Engine {

template <typename Owner>
class FieldList;
class NavigationWorld;
namespace NavMeshBuild {
class Geometry;
}

/// The walkable surface of a level, baked into a tiled navigation mesh when the level starts.
///
/// The bake rasterises every enabled, non-trigger collider of the loaded scenes that lies on one
/// of `layers` and does not move with a dynamic rigid body, plus every collider marked with a
/// NavMeshWalkable (and minus those a NavMeshWalkable leaves out), and objects carrying a
/// NavMeshObstacle are carved instead of baked. Surfaces flatter than `agentMaxSlope` with
/// `agentHeight` of headroom become walkable, shrunk by `agentRadius` from every edge; steps up to
/// `agentMaxClimb` join. The mesh is cut into square tiles of `tileSize` cells: an obstacle that
/// moves, or a call to UpdateTiles, rebuilds only the tiles it touches.
///
/// One surface serves a world at a time; a second one enabled while another is baked is ignored
/// with a warning. The bake runs in Start, or earlier when an agent or a query needs the mesh.
class NavMeshSurface : public Component {
public:
    /// Names of the layers whose colliders are baked; empty means every layer.
    std::vector<std::string> layers;
    /// Radius of the agents the mesh is for (m): walkable area keeps this far from walls.
    float agentRadius = 0.5f;
    /// Headroom an agent needs (m).
    float agentHeight = 2.0f;
    /// Highest step an agent walks up (m).
    float agentMaxClimb = 0.4f;
    /// Steepest walkable slope (degrees).
    float agentMaxSlope = 45.0f;
    /// Horizontal size of one voxel (m); smaller is finer and slower to bake.
    float cellSize = 0.15f;
    /// Vertical size of one voxel (m).
    float cellHeight = 0.1f;
    /// Cells along each side of a tile (8..128).
    std::int32_t tileSize = 48;

    /// Bakes the mesh again from the current geometry (all tiles). Returns whether anything walkable
    /// came out; obstacles are carved again, agents are placed again where they stand.
    bool Bake();
    /// Rebuilds from the current geometry only the tiles that touch the box between `min` and
    /// `max` (world, m): for a part that has become a floor or stopped being one.
    void UpdateTiles(const glm::vec3& min, const glm::vec3& max);
    /// Whether this surface's mesh is baked and serving its world.
    bool IsBaked() const;
    /// Colliders the bake would rasterise now (0 means the level has nothing walkable).
    std::size_t SourceCount() const;

    static void Describe(FieldList<NavMeshSurface>& fields);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    friend class NavigationWorld;

    /// Visits every collider the bake takes (see the class comment), in query order.
    template <typename Visit>
    void VisitSources(Visit&& visit) const;
    /// The triangles of every source collider, world space.
    void CollectGeometry(NavMeshBuild::Geometry& geometry) const;

    // The navigation world it is registered with, checked at every use.
    NavigationWorld* Navigation() const;
    NavigationHandle _navigation;
};

}  // namespace Engine
