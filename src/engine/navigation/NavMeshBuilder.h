#pragma once

// Turning collider shapes into triangles and one tile of triangles into the compressed
// heightfield layers the tile cache keeps. Used by NavigationWorld; nothing here knows components.

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

struct dtTileCacheCompressor;

namespace Engine::NavMeshBuild {

/// Voxel and agent settings of a bake, in world units.
struct Settings {
    float cellSize = 0.15f;       // m
    float cellHeight = 0.1f;      // m
    float agentRadius = 0.5f;     // m
    float agentHeight = 2.0f;     // m
    float agentMaxClimb = 0.4f;   // m
    float agentMaxSlope = 45.0f;  // degrees
    int tileSize = 48;            // cells per tile side

    int WalkableHeight() const;  // cells
    int WalkableClimb() const;   // cells
    int WalkableRadius() const;  // cells
    int BorderSize() const;      // cells rasterised around a tile so its edges match its neighbours'
    float TileWorldSize() const { return static_cast<float>(tileSize) * cellSize; }
};

/// Triangles in world space with outward winding (Recast's walkable test reads the winding).
class Geometry {
public:
    /// A box given by its eight corners, in the order of the sign bits (x, then y, then z).
    void AddBox(const glm::vec3 (&corners)[8]);
    /// The convex hull of `points` (fewer than four non-flat points add nothing).
    void AddHull(const std::vector<glm::vec3>& points);

    bool Empty() const { return _triangles.empty(); }
    glm::vec3 Min() const { return _min; }
    glm::vec3 Max() const { return _max; }
    const std::vector<float>& Vertices() const { return _vertices; }
    /// The triangles whose horizontal bounds overlap [minX, maxX] × [minZ, maxZ], as index triples.
    void TrianglesIn(float minX, float minZ, float maxX, float maxZ, std::vector<int>& out) const;

private:
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& inside);
    int AddVertex(const glm::vec3& v);

    std::vector<float> _vertices;
    std::vector<int> _triangles;
    std::vector<glm::vec4> _triangleBounds;  // min x, min z, max x, max z
    glm::vec3 _min{0.0f};
    glm::vec3 _max{0.0f};
};

/// One compressed layer of a tile; `data` was allocated with dtAlloc and belongs to the caller
/// (the tile cache takes it over in addTile).
struct Layer {
    unsigned char* data = nullptr;
    int size = 0;
};

/// Rasterises the triangles of tile (`tx`, `ty`) of a grid starting at `origin` (its y range
/// [`minY`, `maxY`]; surfaces at `minY` + (n + ½) cell heights come out exact) and appends the tile's
/// walkable layers to `out`. Returns false on a Recast failure (out of memory); a tile with nothing walkable
/// returns true and appends nothing.
bool BuildTileLayers(const Geometry& geometry, const Settings& settings, const glm::vec3& origin, float minY,
                     float maxY, int tx, int ty, dtTileCacheCompressor& compressor, std::vector<Layer>& out);

/// Tile layers a tile may hold (floors stacked above each other).
constexpr int MaxLayersPerTile = 8;

}  // namespace Engine::NavMeshBuild
