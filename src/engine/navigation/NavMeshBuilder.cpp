/*
 * Turns collider shapes into outward-wound triangles, then voxelises one tile of them at a time
 * into compressed layers for Detour's tile cache. Geometry collects the triangles of all shapes
 * along with their horizontal bounds, and BuildTileLayers uses those bounds to pick what touches a
 * tile. The picked triangles pass through Recast's solid heightfield, compact heightfield and
 * layer set, each built from the one before. Settings converts world units to the cell counts
 * these stages expect.
 */
#include "engine/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <DetourAlloc.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <LinearMath/btConvexHullComputer.h>
#include <Recast.h>

namespace Engine::NavMeshBuild {

// Rounded up so that a gap is not accepted when it is lower than the agent: 2.0 m at 0.1 m cells
// is 20 cells, 2.05 m is 21.
int Settings::WalkableHeight() const {
    return static_cast<int>(std::ceil(agentHeight / cellHeight));
}
int Settings::WalkableClimb() const {
    return static_cast<int>(std::floor(agentMaxClimb / cellHeight));
}
// Rounded up to keep at least the full radius clear of walls: 0.5 m at 0.15 m cells is 3.33, so 4
// cells.
int Settings::WalkableRadius() const {
    return static_cast<int>(std::ceil(agentRadius / cellSize));
}
// Erosion eats inwards from the edge of the rasterised area by the radius, so the border must be
// wider than that to keep the tile proper unaffected. The defaults give 4 + 3 = 7 cells.
int Settings::BorderSize() const {
    return WalkableRadius() + 3;
}

int Geometry::AddVertex(const glm::vec3& v) {
    // The first vertex sets both bounds; growing them from their initial zeros would wrongly
    // include the world origin.
    if (_vertices.empty()) {
        _min = v;
        _max = v;
    } else {
        _min = glm::min(_min, v);
        _max = glm::max(_max, v);
    }
    _vertices.insert(_vertices.end(), {v.x, v.y, v.z});
    // Three floats make one vertex, so the index is the vertex count less one. Vertices are not
    // shared between triangles.
    return static_cast<int>(_vertices.size() / 3) - 1;
}

void Geometry::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                           const glm::vec3& inside) {
    // The squared length of this cross product is four times the squared area, so slivers are
    // dropped before they add vertices or widen the bounds.
    const glm::vec3 normal = glm::cross(b - a, c - a);
    if (glm::dot(normal, normal) < 1e-12f)
        return;
    // The normal must point away from `inside`. With a (0,1,0), b (1,1,0), c (0,1,1) and the
    // origin inside, it is (0,-1,0) and the dot product is -1, so b and c swap and the face looks
    // up.
    const bool outward = glm::dot(normal, (a + b + c) / 3.0f - inside) >= 0.0f;
    const int ia = AddVertex(a);
    const int ib = AddVertex(outward ? b : c);
    const int ic = AddVertex(outward ? c : b);
    _triangles.insert(_triangles.end(), {ia, ib, ic});
    // One entry per triangle, in step with `_triangles`: entry i belongs to the indices from 3i
    // on, which TrianglesIn relies on.
    _triangleBounds.emplace_back(std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                 std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z}));
}

void Geometry::AddBox(const glm::vec3 (&corners)[8]) {
    glm::vec3 centre(0.0f);
    for (const glm::vec3& corner : corners)
        centre += corner / 8.0f;
    // Each face by the bit it holds fixed and that bit's value; its corners go round the face.
    for (int axis = 0; axis < 3; ++axis) {
        const int u = 1 << ((axis + 1) % 3);
        const int v = 1 << ((axis + 2) % 3);
        for (int side = 0; side < 2; ++side) {
            // For axis 0, u is 2 and v is 4, so side 1 visits corners 1, 3, 7, 5. The order may
            // wind either way, because AddTriangle turns each triangle outward from the centre.
            const int base = side ? (1 << axis) : 0;
            const glm::vec3& p0 = corners[base];
            const glm::vec3& p1 = corners[base | u];
            const glm::vec3& p2 = corners[base | u | v];
            const glm::vec3& p3 = corners[base | v];
            AddTriangle(p0, p1, p2, centre);
            AddTriangle(p0, p2, p3, centre);
        }
    }
}

void Geometry::AddHull(const std::vector<glm::vec3>& points) {
    if (points.size() < 4)
        return;
    btConvexHullComputer hull;
    static_assert(sizeof(glm::vec3) == 3 * sizeof(float));
    // Bullet reads the points in place as floats with the given stride, hence the size check
    // above. Zero shrink keeps the hull at full size, and a negative result means there is none.
    if (hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0.0f,
                     0.0f) < 0.0f) {
        return;
    }
    glm::vec3 centre(0.0f);
    for (int i = 0; i < hull.vertices.size(); ++i)
        centre += glm::vec3(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    if (hull.vertices.size() == 0)
        return;
    centre /= static_cast<float>(hull.vertices.size());
    auto at = [&](int index) {
        const btVector3& p = hull.vertices[index];
        return glm::vec3(p.x(), p.y(), p.z());
    };
    for (int face = 0; face < hull.faces.size(); ++face) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[face]];
        // Starting at the second edge and stopping before the last leaves out the two edges that
        // touch the fan's apex. A four-sided face v0 to v3 yields (v0,v1,v2) and (v0,v2,v3).
        const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
        const int a = first->getSourceVertex();
        // A fan from the face's first vertex.
        while (edge->getNextEdgeOfFace() != first) {
            AddTriangle(at(a), at(edge->getSourceVertex()), at(edge->getTargetVertex()), centre);
            edge = edge->getNextEdgeOfFace();
        }
    }
}

void Geometry::TrianglesIn(float minX, float minZ, float maxX, float maxZ, std::vector<int>& out) const {
    out.clear();
    for (std::size_t i = 0; i < _triangleBounds.size(); ++i) {
        const glm::vec4& b = _triangleBounds[i];
        // The vector holds min x, min z, max x, max z in x, y, z, w. Triangles that merely touch
        // the rectangle are kept.
        if (b.x > maxX || b.z < minX || b.y > maxZ || b.w < minZ)
            continue;
        out.insert(out.end(), {_triangles[3 * i], _triangles[3 * i + 1], _triangles[3 * i + 2]});
    }
}

namespace {

// Recast objects must go back through Recast's own free functions; these deleters let every early
// return below release them.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

}  // namespace

bool BuildTileLayers(const Geometry& geometry, const Settings& settings, const glm::vec3& origin, float minY,
                     float maxY, int tx, int ty, dtTileCacheCompressor& compressor, std::vector<Layer>& out) {
    const float tileWorld = settings.TileWorldSize();
    const int border = settings.BorderSize();
    const int width = settings.tileSize + 2 * border;
    const float cs = settings.cellSize;
    const float ch = settings.cellHeight;
    // The box is the tile plus its border on all four sides. With default settings the tile is 7.2
    // m wide and the grid is 48 + 2 * 7 = 62 cells.
    float bmin[3] = {origin.x + static_cast<float>(tx) * tileWorld - static_cast<float>(border) * cs, minY,
                     origin.z + static_cast<float>(ty) * tileWorld - static_cast<float>(border) * cs};
    float bmax[3] = {origin.x + static_cast<float>(tx + 1) * tileWorld + static_cast<float>(border) * cs,
                     maxY,
                     origin.z + static_cast<float>(ty + 1) * tileWorld + static_cast<float>(border) * cs};

    std::vector<int> triangles;
    geometry.TrianglesIn(bmin[0], bmin[2], bmax[0], bmax[2], triangles);
    if (triangles.empty())
        return true;
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    const int vertexCount = static_cast<int>(geometry.Vertices().size() / 3);

    rcContext context(false);
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, width, width, bmin, bmax, cs, ch))
        return false;
    // Area 0 means not walkable. Triangles too steep to be marked are still rasterised, so they
    // stand as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&context, settings.agentMaxSlope, geometry.Vertices().data(), vertexCount,
                            triangles.data(), triangleCount, areas.data());
    if (!rcRasterizeTriangles(&context, geometry.Vertices().data(), vertexCount, triangles.data(),
                              areas.data(), triangleCount, *solid, settings.WalkableClimb())) {
        return false;
    }
    // This filter goes first because it can make low spans walkable again, which would undo what
    // the ledge filter removed.
    rcFilterLowHangingWalkableObstacles(&context, settings.WalkableClimb(), *solid);
    rcFilterLedgeSpans(&context, settings.WalkableHeight(), settings.WalkableClimb(), *solid);
    rcFilterWalkableLowHeightSpans(&context, settings.WalkableHeight(), *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, settings.WalkableHeight(), settings.WalkableClimb(),
                                               *solid, *compact)) {
        return false;
    }
    solid.reset();
    // Shrinks the walkable area by the agent's radius, so paths can treat the agent as a point.
    if (!rcErodeWalkableArea(&context, settings.WalkableRadius(), *compact))
        return false;
    std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> layers(rcAllocHeightfieldLayerSet());
    if (!layers || !rcBuildHeightfieldLayers(&context, *compact, border, settings.WalkableHeight(), *layers))
        return false;

    // Layers beyond the limit are left out without failing the tile.
    const int layerCount = std::min(layers->nlayers, MaxLayersPerTile);
    for (int i = 0; i < layerCount; ++i) {
        const rcHeightfieldLayer& layer = layers->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof(header.bmin));
        std::memcpy(header.bmax, layer.bmax, sizeof(header.bmax));
        // The rasteriser makes every span at least one cell tall, so a surface's span tops lie
        // up to a cell above it (a flat floor a whole cell): lowering the layer by half a cell
        // keeps the mesh within half a cell of the true surface.
        header.bmin[1] -= 0.5f * ch;
        // With 0.1 m cells, a surface 0.25 m above `minY` gets a span top at 0.3 m, and the 0.05 m
        // shift brings it back to 0.25.
        header.bmax[1] -= 0.5f * ch;
        // These header fields are single bytes, so a layer side must stay within 255 cells, which
        // bounds `tileSize`.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        Layer built;
        if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &built.data, &built.size))) {
            // Frees every entry of `out`, including any present before the call, so no pointer to
            // freed data remains. The earlier failure returns leave `out` as it was.
            for (Layer& made : out)
                dtFree(made.data);
            out.clear();
            return false;
        }
        out.push_back(built);
    }
    return true;
}

}  // namespace Engine::NavMeshBuild
