#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/navigation/NavMeshPath.h"
#include "engine/navigation/NavigationHandle.h"

namespace Engine {

class NavMeshSurface;
class NavMeshObstacle;
class NavMeshAgent;

/// The navigation of one World (`World::GetSystem<NavigationWorld>()`): the tiled mesh baked from
/// the active NavMeshSurface, the obstacles carved into it and the crowd of agents walking it.
///
/// Each physics step, after the simulation (so obstacles see where their bodies came to be):
/// obstacles that moved are carved again and the touched tiles rebuilt until the mesh is up to
/// date, then the crowd advances by the step and the agents' objects are moved. Queries run
/// between steps finish pending rebuilds first, so they never see a stale mesh.
class NavigationWorld : public WorldSystem {
public:
    /// Most agents one world walks at once.
    static constexpr int MaxAgents = 32;
    /// Most polygons a path may cross.
    static constexpr int MaxPathPolygons = 512;
    /// Obstacle changes handed to the tile cache before its rebuild queue is drained (each change
    /// touches at most 8 tiles and the queue holds 64).
    static constexpr int ObstacleRequestsPerFlush = 8;

    explicit NavigationWorld(World& world);
    ~NavigationWorld() override;

    void FixedStep(float dt) override;
    /// After the physics world, which writes the bodies' poses first.
    std::int32_t SystemOrder() const override { return 50; }

    /// The surface whose mesh serves the world, or nullptr.
    NavMeshSurface* ActiveSurface() const { return _surface; }
    /// Whether a mesh is baked.
    bool IsBaked() const;
    /// Bakes the active surface if it has not been baked yet; returns whether a mesh exists.
    bool EnsureBaked();
    /// Finishes pending obstacle changes and tile rebuilds now.
    void Flush();

    /// See NavMesh.
    bool CalculatePath(const glm::vec3& source, const glm::vec3& target, NavMeshPath& path);
    bool SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit);

    /// Tiles in the mesh grid (columns × rows), 0 without a mesh.
    std::int32_t TileCount() const;
    /// Walkable polygons in the mesh now.
    std::int32_t PolygonCount() const;
    /// Tile layers built since the world was made (bakes, obstacle changes and UpdateTiles).
    std::int64_t TileBuildCount() const { return _tileBuilds; }
    /// Tile-cache obstacles in the mesh (a large box may be carved as several).
    std::int32_t ObstaclePieceCount() const;
    /// Horizontal size of a tile (m).
    float TileWorldSize() const;

    /// The world `handle` was made by while that world lives, else nullptr.
    static NavigationWorld* Resolve(const NavigationHandle& handle);

private:
    friend class NavMeshSurface;
    friend class NavMeshObstacle;
    friend class NavMeshAgent;
    struct Mesh;

    // Called by the components.
    void Register(NavMeshSurface& surface);
    void Unregister(NavMeshSurface& surface);
    bool Bake(NavMeshSurface& surface);
    void UpdateTiles(NavMeshSurface& surface, const glm::vec3& min, const glm::vec3& max);
    void Register(NavMeshObstacle& obstacle);
    void Unregister(NavMeshObstacle& obstacle);
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);

    // Obstacles.
    void Carve(NavMeshObstacle& obstacle, const std::array<glm::vec3, 8>& corners);
    void Uncarve(NavMeshObstacle& obstacle);
    void QueueObstacleRequest();
    void UpdateObstacles(float dt);
    void CarveAll();

    // Agents.
    bool Place(NavMeshAgent& agent);
    void Unplace(NavMeshAgent& agent);
    void ApplyParameters(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, const glm::vec3& target);
    /// Moves the agent to the mesh point nearest to `position`, re-requesting its destination
    /// when `keepDestination`.
    bool WarpAgent(NavMeshAgent& agent, const glm::vec3& position, bool keepDestination);
    bool SetAgentPath(NavMeshAgent& agent, const NavMeshPath& path);
    void ResetAgent(NavMeshAgent& agent);
    void StepAgents(float dt);
    float AgentRemainingDistance(const NavMeshAgent& agent) const;
    bool AgentPath(const NavMeshAgent& agent, const glm::vec3& target, NavMeshPath& path);
    bool HasTarget(const NavMeshAgent& agent) const;
    bool IsPending(const NavMeshAgent& agent) const;
    glm::vec3 AgentTarget(const NavMeshAgent& agent) const;
    NavMeshPathStatus AgentPathStatus(const NavMeshAgent& agent) const;
    glm::vec3 AgentVelocity(const NavMeshAgent& agent) const;
    bool IsAgentOnMesh(const NavMeshAgent& agent) const;
    /// The crowd's record of the agent (a dtCrowdAgent), or nullptr while it is not placed.
    const void* CrowdAgent(const NavMeshAgent& agent) const;
    void PlaceAll();

    void DestroyMesh();
    std::uint64_t NearestPolygon(const glm::vec3& position, const glm::vec3& halfExtents,
                                 glm::vec3& nearest) const;
    glm::vec3 QueryHalfExtents() const;
    /// A path from `start` on polygon `startPolygon` to the mesh point nearest to `target`.
    bool ComputePath(std::uint64_t startPolygon, const glm::vec3& start, const glm::vec3& target,
                     NavMeshPath& path);

    // Tells this world apart from an earlier one at the same address (see Resolve).
    std::uint32_t _serial = 0;
    NavMeshSurface* _surface = nullptr;
    std::vector<NavMeshSurface*> _waitingSurfaces;  // enabled while another one serves
    std::vector<NavMeshObstacle*> _obstacles;       // in registration order
    std::vector<NavMeshAgent*> _agents;             // in registration order
    std::unique_ptr<Mesh> _mesh;
    bool _bakePending = false;
    int _requestsSinceFlush = 0;
    std::int64_t _tileBuilds = 0;
};

}  // namespace Engine
