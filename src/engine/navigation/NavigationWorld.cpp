#include "engine/navigation/NavigationWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshBuilder.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"

namespace Engine {

namespace {

/// Polygon flag of walkable ground; the default query filter accepts any non-zero flag.
constexpr unsigned short WalkableFlag = 1;
/// An agent counts as arrived this close to its destination even with a zero stopping distance
/// (m): near the end of a path the crowd slows down in proportion to the distance left, so the
/// last millimetres would take for ever.
constexpr float ArrivalTolerance = 0.01f;
/// Search nodes of a path query.
constexpr int QueryNodes = 4096;
/// Tile-cache obstacles a world may hold.
constexpr int MaxObstaclePieces = 4096;
/// A box axis this close to vertical (cosine of 5 degrees) makes the box upright.
constexpr float UprightCosine = 0.9962f;
/// A moving agent slower than this keeps its heading (m/s).
constexpr float TurnSpeedThreshold = 0.05f;
/// An agent this close to the end of a partial path holds still there (m).
constexpr float PartialEndTolerance = 0.25f;

// Relies on glm::vec3 holding x, y and z as three floats in a row, which is the form in which
// Detour takes points.
const float* Ptr(const glm::vec3& v) {
    return &v.x;
}
float* Ptr(glm::vec3& v) {
    return &v.x;
}
glm::vec3 Vec(const float* p) {
    return {p[0], p[1], p[2]};
}

/// The tile cache keeps layers as they are: levels are small, and copying beats compressing.
struct CopyCompressor final : dtTileCacheCompressor {
    // Output is as long as input, so a buffer of the input's size is enough for compress.
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        // A buffer that is too short is refused before anything is written.
        if (bufferSize > maxCompressedSize)
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, static_cast<std::size_t>(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize)
            return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, static_cast<std::size_t>(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

/// Gives every built polygon the walkable flag (polygons come out with flags 0, which queries
/// reject) and counts the tile layers built.
struct FlagProcess final : dtTileCacheMeshProcess {
    // Bake points this at _tileBuilds before the first tile is built; process counts through it
    // without a null test.
    std::int64_t* builds = nullptr;
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        // The area id selects a cost in the query filter. Ground is moved from the tile cache's
        // walkable id to area 0, and the flag is what lets the filter accept the polygon.
        for (int i = 0; i < params->polyCount; ++i) {
            if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA)
                polyAreas[i] = 0;
            polyFlags[i] = WalkableFlag;
        }
        // Rebuilds caused by obstacles count as well as those of a bake, since the tile cache
        // calls this for both.
        ++*builds;
    }
};

// Height is left out: (0, 5, 0) and (3, 0, 4) are 5 m apart here.
float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Compares corners of equal index, so both arrays must use the same corner order. Unlike a
// comparison of centres, this also notices a box that turns on the spot.
float MaxCornerDistance(const std::array<glm::vec3, 8>& a, const std::array<glm::vec3, 8>& b) {
    float most = 0.0f;
    for (std::size_t i = 0; i < 8; ++i)
        most = std::max(most, glm::length(a[i] - b[i]));
    return most;
}

}  // namespace

// Owns what one bake creates. The tile cache keeps pointers to `allocator`, `compressor` and
// `process`, so a Mesh must stay at one address once the cache is initialised, and the cache must
// be freed before those members go.
struct NavigationWorld::Mesh {
    NavMeshBuild::Settings settings;
    glm::vec3 origin{0.0f};  // corner of the tile grid (m)
    float minY = 0.0f;       // height range rasterised (m)
    float maxY = 0.0f;
    int columns = 0;
    int rows = 0;
    CopyCompressor compressor;
    dtTileCacheAlloc allocator;
    FlagProcess process;
    dtTileCache* tileCache = nullptr;
    dtNavMesh* navMesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;

    /// Rasterises tile (tx, ty) of `geometry` into the tile cache and builds its navigation tiles.
    /// False when the tile could not be rasterised: it is left empty.
    bool BuildTile(const NavMeshBuild::Geometry& geometry, int tx, int ty) {
        // Only adds layers and does not clear earlier ones, so a tile that is rebuilt must be
        // emptied first, as UpdateTiles does.
        std::vector<NavMeshBuild::Layer> layers;
        if (!NavMeshBuild::BuildTileLayers(geometry, settings, origin, minY, maxY, tx, ty, compressor,
                                           layers)) {
            for (NavMeshBuild::Layer& layer : layers)
                dtFree(layer.data);
            return false;
        }
        // The free-data flag hands the buffer to the tile cache, but only when addTile succeeds.
        // After a failure the buffer still belongs to this function.
        for (NavMeshBuild::Layer& layer : layers) {
            if (dtStatusFailed(
                    tileCache->addTile(layer.data, layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
                dtFree(layer.data);
        }
        // Until this call the layers exist only in the tile cache; here they become polygons that
        // can be queried.
        tileCache->buildNavMeshTilesAt(tx, ty, navMesh);
        return true;
    }

    // The crowd and the query point into the navigation mesh, so they are freed before it. The
    // Detour free functions accept null, which lets a half-built Mesh be dropped at any stage of
    // Bake.
    ~Mesh() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeTileCache(tileCache);
        dtFreeNavMesh(navMesh);
    }
};

namespace {

// The navigation worlds alive now, for Resolve.
struct LiveNavigation {
    std::uint32_t serial;
    NavigationWorld* world;
};
std::vector<LiveNavigation>& LiveNavigationWorlds() {
    static std::vector<LiveNavigation> worlds;
    return worlds;
}
std::uint32_t g_nextNavigationSerial = 1;

}  // namespace

NavigationWorld* NavigationWorld::Resolve(const NavigationHandle& handle) {
    if (!handle.world)
        return nullptr;
    for (const LiveNavigation& live : LiveNavigationWorlds()) {
        if (live.serial == handle.worldSerial && live.world == handle.world)
            return live.world;
    }
    return nullptr;
}

NavigationWorld::NavigationWorld(World&) : _serial(g_nextNavigationSerial++) {
    LiveNavigationWorlds().push_back({_serial, this});
}

NavigationWorld::~NavigationWorld() {
    std::erase_if(LiveNavigationWorlds(), [this](const LiveNavigation& live) { return live.world == this; });
    // Components still registered (a world torn down without unloading) must not call back.
    for (NavMeshAgent* agent : _agents) {
        agent->_navigation = {};
        agent->_crowdIndex = -1;
    }
    for (NavMeshObstacle* obstacle : _obstacles) {
        obstacle->_navigation = {};
        obstacle->_pieces.clear();
    }
    if (_surface)
        _surface->_navigation = {};
    for (NavMeshSurface* surface : _waitingSurfaces)
        surface->_navigation = {};
}

// --- Surfaces and baking --------------------------------------------------------------------

void NavigationWorld::Register(NavMeshSurface& surface) {
    surface._navigation = NavigationHandle{this, _serial};
    if (!_surface) {
        _surface = &surface;
        _bakePending = true;
        return;
    }
    Log::Warning("NavMeshSurface '" + surface.Owner().Path() + "' is ignored: '" + _surface->Owner().Path() +
                 "' already serves this world");
    _waitingSurfaces.push_back(&surface);
}

void NavigationWorld::Unregister(NavMeshSurface& surface) {
    surface._navigation = {};
    std::erase(_waitingSurfaces, &surface);
    if (_surface != &surface)
        return;
    DestroyMesh();
    _surface = nullptr;
    _bakePending = false;
    if (!_waitingSurfaces.empty()) {
        _surface = _waitingSurfaces.front();
        _waitingSurfaces.erase(_waitingSurfaces.begin());
        _bakePending = true;
    }
}

bool NavigationWorld::IsBaked() const {
    return _mesh != nullptr;
}

// The flag is cleared before the attempt, so a bake that fails, for instance in an empty level, is
// not repeated and logged again on each step. Another attempt needs a call to Bake or a new
// serving surface.
bool NavigationWorld::EnsureBaked() {
    if (_bakePending && _surface) {
        _bakePending = false;
        Bake(*_surface);
    }
    return _mesh != nullptr;
}

// Crowd indices and obstacle ids mean nothing to the next mesh. Kept, they could address another
// agent or remove another obstacle's hole there.
void NavigationWorld::DestroyMesh() {
    for (NavMeshAgent* agent : _agents)
        agent->_crowdIndex = -1;
    for (NavMeshObstacle* obstacle : _obstacles)
        obstacle->_pieces.clear();
    _mesh.reset();
    // Requests still queued vanished with the tile cache, so the count starts again.
    _requestsSinceFlush = 0;
}

namespace {

/// The surface's fields as bake settings, with values that cannot work replaced and reported.
NavMeshBuild::Settings ReadSettings(const NavMeshSurface& surface) {
    NavMeshBuild::Settings settings;
    const std::string where = "NavMeshSurface '" + surface.Owner().Path() + "': ";
    // Rejects zero, negative numbers, infinities and NaN. The finite test is needed because
    // infinity would pass the comparison with zero.
    auto positive = [&](float value, float fallback, const char* name) {
        if (std::isfinite(value) && value > 0.0f)
            return value;
        Log::Error(where + name + " must be a positive number (got " + std::to_string(value) + "); using " +
                   std::to_string(fallback));
        return fallback;
    };
    settings.cellSize = positive(surface.cellSize, 0.15f, "cellSize");
    settings.cellHeight = positive(surface.cellHeight, 0.1f, "cellHeight");
    // Zero is a valid radius, as it is a valid climb below, so neither goes through `positive`.
    settings.agentRadius =
        std::isfinite(surface.agentRadius) && surface.agentRadius >= 0.0f ? surface.agentRadius : 0.5f;
    settings.agentHeight = positive(surface.agentHeight, 2.0f, "agentHeight");
    settings.agentMaxClimb =
        std::isfinite(surface.agentMaxClimb) && surface.agentMaxClimb >= 0.0f ? surface.agentMaxClimb : 0.4f;
    // The finite test comes before the clamp because std::clamp would pass a NaN through.
    settings.agentMaxSlope =
        std::clamp(std::isfinite(surface.agentMaxSlope) ? surface.agentMaxSlope : 45.0f, 0.0f, 90.0f);
    settings.tileSize = surface.tileSize;
    // A layer's sides are stored in one byte, border included.
    const int border = settings.BorderSize();
    // A border of 7 cells leaves 255 - 14 = 241, so the limit of 128 decides. A border of 70
    // leaves 115, and a tileSize of 128 is cut to 115.
    const int largest = 255 - 2 * border;
    if (settings.tileSize < 8 || settings.tileSize > std::min(128, largest)) {
        const int clamped = std::clamp(settings.tileSize, 8, std::min(128, largest));
        Log::Error(where + "tileSize must lie in 8.." + std::to_string(std::min(128, largest)) + " (got " +
                   std::to_string(settings.tileSize) + "); using " + std::to_string(clamped));
        settings.tileSize = clamped;
    }
    return settings;
}

}  // namespace

// Only the serving surface may bake. The old mesh goes first, so a bake that finds no geometry or
// fails on the way leaves the world without a mesh rather than with an outdated one.
bool NavigationWorld::Bake(NavMeshSurface& surface) {
    if (&surface != _surface) {
        Log::Warning("NavMeshSurface '" + surface.Owner().Path() +
                     "' cannot bake: another surface serves this world");
        return false;
    }
    _bakePending = false;
    DestroyMesh();

    NavMeshBuild::Geometry geometry;
    surface.CollectGeometry(geometry);
    if (geometry.Empty()) {
        Log::Warning("NavMeshSurface '" + surface.Owner().Path() +
                     "' found nothing to bake: no enabled collider on its layers or marked walkable");
        return false;
    }

    // Stays in a local until it is complete: the early returns below free it, and _mesh remains
    // null.
    auto mesh = std::make_unique<Mesh>();
    mesh->settings = ReadSettings(surface);
    mesh->process.builds = &_tileBuilds;
    const float tileWorld = mesh->settings.TileWorldSize();
    // Height cells are laid so that world heights on multiples of the cell height fall mid-cell,
    // where the layers' half-cell lowering (see BuildTileLayers) puts the mesh right on them.
    const float cellHeight = mesh->settings.cellHeight;
    // With cells of 0.1 and a lowest point at 0 this gives 0.1 * (0 - 1.5) = -0.15. Cell 1 then
    // spans -0.05 to 0.05, with height 0 in its middle.
    mesh->minY = cellHeight * (std::floor(geometry.Min().y / cellHeight) - 1.5f);
    // Leaves an agent's height of room above the highest geometry.
    mesh->maxY = geometry.Max().y + mesh->settings.agentHeight;
    mesh->origin = {geometry.Min().x, mesh->minY, geometry.Min().z};
    // A level 20 m wide with tiles of 7.2 m needs ceil(2.78) = 3 columns. One without any width
    // still gets one.
    mesh->columns =
        std::max(1, static_cast<int>(std::ceil((geometry.Max().x - geometry.Min().x) / tileWorld)));
    mesh->rows = std::max(1, static_cast<int>(std::ceil((geometry.Max().z - geometry.Min().z) / tileWorld)));
    // Each grid cell may hold several layers, for floors above each other, so the tile cache gets
    // room for the maximum in each.
    const int tileSlots = mesh->columns * mesh->rows * NavMeshBuild::MaxLayersPerTile;

    dtTileCacheParams cacheParams{};
    std::memcpy(cacheParams.orig, Ptr(mesh->origin), sizeof(cacheParams.orig));
    cacheParams.cs = mesh->settings.cellSize;
    cacheParams.ch = mesh->settings.cellHeight;
    cacheParams.width = mesh->settings.tileSize;
    cacheParams.height = mesh->settings.tileSize;
    cacheParams.walkableHeight = mesh->settings.agentHeight;
    cacheParams.walkableRadius = mesh->settings.agentRadius;
    cacheParams.walkableClimb = mesh->settings.agentMaxClimb;
    cacheParams.maxSimplificationError = 1.3f;
    cacheParams.maxTiles = tileSlots;
    cacheParams.maxObstacles = MaxObstaclePieces;
    mesh->tileCache = dtAllocTileCache();
    if (!mesh->tileCache || dtStatusFailed(mesh->tileCache->init(&cacheParams, &mesh->allocator,
                                                                 &mesh->compressor, &mesh->process))) {
        Log::Error("NavMeshSurface '" + surface.Owner().Path() + "': the tile cache could not be made");
        return false;
    }

    // Tile and polygon numbers share 22 bits of a 32-bit polygon reference. For 36 slots the next
    // power of two is 64, so 6 bits go to tiles and 16 remain for 65536 polygons per tile. At the
    // limit of 14 tile bits, 256 polygons per tile remain.
    const int tileBits =
        std::min(static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned int>(tileSlots)))), 14);
    dtNavMeshParams meshParams{};
    std::memcpy(meshParams.orig, Ptr(mesh->origin), sizeof(meshParams.orig));
    meshParams.tileWidth = tileWorld;
    meshParams.tileHeight = tileWorld;
    meshParams.maxTiles = 1 << tileBits;
    meshParams.maxPolys = 1 << (22 - tileBits);
    mesh->navMesh = dtAllocNavMesh();
    if (!mesh->navMesh || dtStatusFailed(mesh->navMesh->init(&meshParams))) {
        Log::Error("NavMeshSurface '" + surface.Owner().Path() + "': the navigation mesh could not be made");
        return false;
    }

    // A tile that cannot be rasterised is logged and left empty; the others are still built, so
    // the mesh may end up with a gap.
    for (int ty = 0; ty < mesh->rows; ++ty) {
        for (int tx = 0; tx < mesh->columns; ++tx) {
            if (!mesh->BuildTile(geometry, tx, ty))
                Log::Error("NavMeshSurface '" + surface.Owner().Path() + "': tile " + std::to_string(tx) +
                           "," + std::to_string(ty) + " could not be rasterised");
        }
    }

    mesh->query = dtAllocNavMeshQuery();
    mesh->crowd = dtAllocCrowd();
    // The crowd derives from this radius how far it looks for ground under a new agent. The floor
    // of 1 m keeps that search from shrinking along with thin agents.
    const float crowdRadius = std::max(mesh->settings.agentRadius, 1.0f);
    if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->navMesh, QueryNodes)) || !mesh->crowd ||
        !mesh->crowd->init(MaxAgents, crowdRadius, mesh->navMesh)) {
        Log::Error("NavMeshSurface '" + surface.Owner().Path() + "': the path query could not be made");
        return false;
    }
    // Starts from a copy of the crowd's set 0, so values not assigned here keep their defaults.
    // CrowdParameters selects the same set for each agent.
    dtObstacleAvoidanceParams avoidance = *mesh->crowd->getObstacleAvoidanceParams(0);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 7;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 3;
    mesh->crowd->setObstacleAvoidanceParams(0, &avoidance);
    // Must share a bit with the flag FlagProcess writes, or queries would find no ground.
    mesh->filter.setIncludeFlags(WalkableFlag);
    mesh->filter.setExcludeFlags(0);

    // The three calls after this work on _mesh, so it is installed first. The flush stands between
    // carving and placing so that agents are not set down on ground that a queued hole is about to
    // remove.
    _mesh = std::move(mesh);
    CarveAll();
    Flush();
    PlaceAll();
    // Counted after carving, so this can be false although a mesh was installed.
    return PolygonCount() > 0;
}

// Does nothing for a surface that is not serving. The geometry is collected in full even when few
// tiles are rebuilt, so the cost also depends on the size of the level.
void NavigationWorld::UpdateTiles(NavMeshSurface& surface, const glm::vec3& min, const glm::vec3& max) {
    if (&surface != _surface)
        return;
    if (!EnsureBaked())
        return;
    // Settles requests queued against the old tiles before any of those are removed.
    Flush();
    NavMeshBuild::Geometry geometry;
    surface.CollectGeometry(geometry);
    Mesh& mesh = *_mesh;
    const float tileWorld = mesh.settings.TileWorldSize();
    // Sorting by component lets the caller pass the two corners in any order.
    const glm::vec3 low = glm::min(min, max);
    const glm::vec3 high = glm::max(min, max);
    // With the origin at 0 and tiles of 7.2 m, a box from x = 5 to x = 10 touches columns 0 and 1.
    // A box wholly outside the grid ends with the first index above the last and is dropped below.
    const int tx0 = std::max(0, static_cast<int>(std::floor((low.x - mesh.origin.x) / tileWorld)));
    const int tx1 =
        std::min(mesh.columns - 1, static_cast<int>(std::floor((high.x - mesh.origin.x) / tileWorld)));
    const int ty0 = std::max(0, static_cast<int>(std::floor((low.z - mesh.origin.z) / tileWorld)));
    const int ty1 =
        std::min(mesh.rows - 1, static_cast<int>(std::floor((high.z - mesh.origin.z) / tileWorld)));
    if (tx0 > tx1 || ty0 > ty1)
        return;
    // The obstacles remember the tiles they touched by id, and new tiles get new ids: lift the
    // holes first and carve them again into the new tiles afterwards.
    std::vector<std::pair<NavMeshObstacle*, std::array<glm::vec3, 8>>> carved;
    for (NavMeshObstacle* obstacle : _obstacles) {
        if (obstacle->IsCarved()) {
            // The corners are copied so that the hole returns exactly where it was, even if the
            // object has since moved by less than its threshold.
            carved.emplace_back(obstacle, obstacle->_carvedCorners);
            Uncarve(*obstacle);
        }
    }
    // The removals must be worked off while the tiles they refer to still exist.
    Flush();
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            dtCompressedTileRef old[NavMeshBuild::MaxLayersPerTile * 4];
            const int oldCount = mesh.tileCache->getTilesAt(tx, ty, old, static_cast<int>(std::size(old)));
            for (int i = 0; i < oldCount; ++i)
                mesh.tileCache->removeTile(old[i], nullptr, nullptr);
            // Removing the cached layers leaves the polygons built from them in place. If the new
            // geometry has fewer layers, a floor that is gone would stay walkable without this
            // loop.
            for (int layer = 0; layer < NavMeshBuild::MaxLayersPerTile * 4; ++layer) {
                if (const dtTileRef ref = mesh.navMesh->getTileRefAt(tx, ty, layer))
                    mesh.navMesh->removeTile(ref, nullptr, nullptr);
            }
            mesh.BuildTile(geometry, tx, ty);
        }
    }
    // Carving again also restarts each obstacle's time at rest.
    for (auto& [obstacle, corners] : carved)
        Carve(*obstacle, corners);
    Flush();
}

// --- Obstacles ------------------------------------------------------------------------------

void NavigationWorld::Register(NavMeshObstacle& obstacle) {
    obstacle._navigation = NavigationHandle{this, _serial};
    _obstacles.push_back(&obstacle);
    const std::array<glm::vec3, 8> corners = obstacle.CurrentCorners();
    obstacle._restCorners = corners;
    obstacle._carvedCorners = corners;
    obstacle._stillSeconds = 0.0f;
    if (_mesh && obstacle.carve)
        Carve(obstacle, corners);
}

void NavigationWorld::Unregister(NavMeshObstacle& obstacle) {
    Uncarve(obstacle);
    obstacle._navigation = {};
    std::erase(_obstacles, &obstacle);
}

// The tile cache's request queue has a fixed length. Flushing after a set number of requests keeps
// it from filling up when many obstacles change in one step.
void NavigationWorld::QueueObstacleRequest() {
    if (++_requestsSinceFlush >= ObstacleRequestsPerFlush)
        Flush();
}

// Brings the mesh up to date with the queued obstacle changes. With nothing queued the first
// update reports so and the loop ends, which makes it cheap to call before a query.
void NavigationWorld::Flush() {
    _requestsSinceFlush = 0;
    if (!_mesh)
        return;
    bool upToDate = false;
    // Each call rebuilds one tile; the cap only guards against a cache that never settles.
    for (int guard = 0; !upToDate && guard < 100000; ++guard)
        _mesh->tileCache->update(0.0f, _mesh->navMesh, &upToDate);
}

// Queues the removal of each piece. IsCarved() turns false at once, while the ground returns only
// with the next Flush; without a mesh just the ids are forgotten.
void NavigationWorld::Uncarve(NavMeshObstacle& obstacle) {
    if (_mesh) {
        for (std::uint32_t piece : obstacle._pieces) {
            // This status means the request queue is full. Flushing empties it, so the removal is
            // tried once more.
            if (_mesh->tileCache->removeObstacle(piece) == (DT_FAILURE | DT_BUFFER_TOO_SMALL)) {
                Flush();
                _mesh->tileCache->removeObstacle(piece);
            }
            QueueObstacleRequest();
        }
    }
    obstacle._pieces.clear();
}

namespace {

// An obstacle's box as its eight corners give it: the centre, the unit axes and the half sizes
// along them, and which axis is nearest the vertical.
struct BoxFrame {
    glm::vec3 centre{0.0f};
    glm::vec3 axis[3];
    float half[3];
    int up = 0;
};

BoxFrame FrameOf(const std::array<glm::vec3, 8>& corners) {
    BoxFrame box;
    for (const glm::vec3& corner : corners)
        box.centre += corner / 8.0f;
    for (int k = 0; k < 3; ++k) {
        const glm::vec3 edge = corners[static_cast<std::size_t>(1 << k)] - corners[0];
        box.half[k] = 0.5f * glm::length(edge);
        box.axis[k] = box.half[k] > 1e-6f ? edge / (2.0f * box.half[k]) : glm::vec3(k == 0, k == 1, k == 2);
    }
    for (int k = 1; k < 3; ++k) {
        if (std::abs(box.axis[k].y) > std::abs(box.axis[box.up].y))
            box.up = k;
    }
    return box;
}

// Most pieces one obstacle is cut into.
constexpr int MaxCutsPerObstacle = 256;

// Cuts a footprint `sizeX` by `sizeZ` into equal pieces, halving the longer piece side each time,
// until `fits(cutsX, cutsZ)` says every piece is small enough or there are MaxCutsPerObstacle.
std::pair<int, int> ChooseCuts(float sizeX, float sizeZ, const std::function<bool(int, int)>& fits) {
    int cutsX = 1;
    int cutsZ = 1;
    while (!fits(cutsX, cutsZ) && cutsX * cutsZ < MaxCutsPerObstacle)
        (sizeX / static_cast<float>(cutsX) >= sizeZ / static_cast<float>(cutsZ) ? cutsX : cutsZ) *= 2;
    return {cutsX, cutsZ};
}

}  // namespace

void NavigationWorld::Carve(NavMeshObstacle& obstacle, const std::array<glm::vec3, 8>& corners) {
    Uncarve(obstacle);
    obstacle._carvedCorners = corners;
    obstacle._restCorners = corners;
    obstacle._stillSeconds = 0.0f;
    if (!_mesh || !obstacle.carve)
        return;
    Mesh& mesh = *_mesh;
    const float pad = mesh.settings.agentRadius;
    const float below = mesh.settings.agentHeight;

    const BoxFrame box = FrameOf(corners);
    const glm::vec3& centre = box.centre;
    const glm::vec3* axis = box.axis;
    const float* half = box.half;
    const int up = box.up;

    // How many tile layers a box touches; the tile cache records at most 8 per obstacle.
    auto touches = [&](const glm::vec3& bmin, const glm::vec3& bmax) {
        dtCompressedTileRef found[64];
        int count = 0;
        mesh.tileCache->queryTiles(Ptr(bmin), Ptr(bmax), found, &count, 64);
        return count;
    };
    auto add = [&](auto&& request) {
        dtObstacleRef ref = 0;
        dtStatus status = request(&ref);
        if (status == (DT_FAILURE | DT_BUFFER_TOO_SMALL)) {
            Flush();
            status = request(&ref);
        }
        if (dtStatusFailed(status)) {
            Log::Error("NavMeshObstacle '" + obstacle.Owner().Path() +
                       "' could not be carved: too many obstacles");
            return;
        }
        obstacle._pieces.push_back(ref);
        QueueObstacleRequest();
    };

    if (std::abs(axis[up].y) >= UprightCosine) {
        // Upright: a box turned about the vertical. Its local x is `across`, its local z `along`.
        const int i = (up + 1) % 3;
        const int j = (up + 2) % 3;
        const glm::vec3 across = glm::normalize(glm::vec3(axis[i].x, 0.0f, axis[i].z));
        const glm::vec3 along(-across.z, 0.0f, across.x);
        const float yaw = std::atan2(-across.z, across.x);
        const float halfY = half[up] + 0.5f * below;
        const float centreY = centre.y - 0.5f * below;
        // Cut into equal pieces until each one's square bounds touch at most 8 tile layers.
        const auto [cutsX, cutsZ] = ChooseCuts(half[i] + pad, half[j] + pad, [&](int piecesX, int piecesZ) {
            const float hx = (half[i] + pad) / static_cast<float>(piecesX);
            const float hz = (half[j] + pad) / static_cast<float>(piecesZ);
            const float reach = 1.41f * std::max(hx, hz);
            for (int a = 0; a < piecesX; ++a) {
                for (int b = 0; b < piecesZ; ++b) {
                    const glm::vec3 c = glm::vec3(centre.x, centreY, centre.z) +
                                        across * (hx * static_cast<float>(2 * a + 1 - piecesX)) +
                                        along * (hz * static_cast<float>(2 * b + 1 - piecesZ));
                    if (touches(c - glm::vec3(reach, halfY, reach), c + glm::vec3(reach, halfY, reach)) >
                        DT_MAX_TOUCHED_TILES)
                        return false;
                }
            }
            return true;
        });
        const float hx = (half[i] + pad) / static_cast<float>(cutsX);
        const float hz = (half[j] + pad) / static_cast<float>(cutsZ);
        for (int a = 0; a < cutsX; ++a) {
            for (int b = 0; b < cutsZ; ++b) {
                const glm::vec3 c = glm::vec3(centre.x, centreY, centre.z) +
                                    across * (hx * static_cast<float>(2 * a + 1 - cutsX)) +
                                    along * (hz * static_cast<float>(2 * b + 1 - cutsZ));
                const glm::vec3 extents(hx, halfY, hz);
                add([&](dtObstacleRef* ref) {
                    return mesh.tileCache->addBoxObstacle(Ptr(c), Ptr(extents), yaw, ref);
                });
            }
        }
        return;
    }

    // Tilted: its world bounding box.
    glm::vec3 low = corners[0];
    glm::vec3 high = corners[0];
    for (const glm::vec3& corner : corners) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    low -= glm::vec3(pad, below, pad);
    high += glm::vec3(pad, 0.0f, pad);
    const auto [cutsX, cutsZ] = ChooseCuts(high.x - low.x, high.z - low.z, [&](int piecesX, int piecesZ) {
        const float sx = (high.x - low.x) / static_cast<float>(piecesX);
        const float sz = (high.z - low.z) / static_cast<float>(piecesZ);
        for (int a = 0; a < piecesX; ++a) {
            for (int b = 0; b < piecesZ; ++b) {
                const glm::vec3 pmin(low.x + sx * static_cast<float>(a), low.y,
                                     low.z + sz * static_cast<float>(b));
                if (touches(pmin, glm::vec3(pmin.x + sx, high.y, pmin.z + sz)) > DT_MAX_TOUCHED_TILES)
                    return false;
            }
        }
        return true;
    });
    const float sx = (high.x - low.x) / static_cast<float>(cutsX);
    const float sz = (high.z - low.z) / static_cast<float>(cutsZ);
    for (int a = 0; a < cutsX; ++a) {
        for (int b = 0; b < cutsZ; ++b) {
            const glm::vec3 pmin(low.x + sx * static_cast<float>(a), low.y,
                                 low.z + sz * static_cast<float>(b));
            const glm::vec3 pmax(pmin.x + sx, high.y, pmin.z + sz);
            add([&](dtObstacleRef* ref) {
                return mesh.tileCache->addBoxObstacle(Ptr(pmin), Ptr(pmax), ref);
            });
        }
    }
}

// Uses the corners of this moment, not the stored ones, because objects may have moved since the
// last carve.
void NavigationWorld::CarveAll() {
    for (NavMeshObstacle* obstacle : _obstacles) {
        if (obstacle->carve)
            Carve(*obstacle, obstacle->CurrentCorners());
    }
}

// Two places are compared with the present one: `_restCorners` tells whether the box holds still,
// `_carvedCorners` whether its hole is out of place. Changes are only queued, and FixedStep
// flushes them.
void NavigationWorld::UpdateObstacles(float dt) {
    for (NavMeshObstacle* obstacle : _obstacles) {
        const std::array<glm::vec3, 8> corners = obstacle->CurrentCorners();
        if (!obstacle->carve) {
            if (obstacle->IsCarved())
                Uncarve(*obstacle);
            // Following the box while carving is off keeps an old place from counting as a move
            // once it is switched on again.
            obstacle->_carvedCorners = corners;
            continue;
        }
        const float threshold = std::max(obstacle->moveThreshold, 0.0f);
        // The resting place stays fixed until the threshold is passed, so slow drift adds up. At
        // 0.03 m per step and a threshold of 0.1 the fourth step reaches 0.12 and restarts the
        // timer.
        if (MaxCornerDistance(corners, obstacle->_restCorners) > threshold) {
            obstacle->_restCorners = corners;
            obstacle->_stillSeconds = 0.0f;
        } else {
            obstacle->_stillSeconds += dt;
        }
        const bool moved = MaxCornerDistance(corners, obstacle->_carvedCorners) > threshold;
        // In this mode the hole follows each move beyond the threshold at once, and a missing hole
        // is cut without waiting.
        if (!obstacle->carveOnlyStationary) {
            if (moved || !obstacle->IsCarved())
                Carve(*obstacle, corners);
            continue;
        }
        // With `timeToStationary` at 0.5 and steps of 0.02 s this takes about 25 quiet steps.
        const bool still = obstacle->_stillSeconds >= obstacle->timeToStationary;
        if (moved && still) {
            Carve(*obstacle, corners);
        } else if (moved && obstacle->IsCarved()) {
            Uncarve(*obstacle);  // on the move: no hole until it rests
        } else if (!obstacle->IsCarved() && still) {
            // Reached when the box has no hole and rests within the threshold of the last carved
            // place, for instance after moving away and back.
            Carve(*obstacle, corners);
        }
    }
}

// Counts pieces, not obstacles: a long box that was cut in four counts four times.
std::int32_t NavigationWorld::ObstaclePieceCount() const {
    std::int32_t count = 0;
    for (const NavMeshObstacle* obstacle : _obstacles)
        count += static_cast<std::int32_t>(obstacle->_pieces.size());
    return count;
}

// --- Queries --------------------------------------------------------------------------------

glm::vec3 NavigationWorld::QueryHalfExtents() const {
    // An agent of radius 0.5 and height 2 searches 2 m to each side and 4 m up and down. Needs a
    // mesh, as NearestPolygon does.
    const float across = std::max(4.0f * _mesh->settings.agentRadius, 1.0f);
    return {across, 2.0f * _mesh->settings.agentHeight, across};
}

std::uint64_t NavigationWorld::NearestPolygon(const glm::vec3& position, const glm::vec3& halfExtents,
                                              glm::vec3& nearest) const {
    dtPolyRef ref = 0;
    // Gives the caller a defined point even when no polygon lies in the box. A result of 0 means
    // none was found.
    nearest = position;
    if (dtStatusFailed(_mesh->query->findNearestPoly(Ptr(position), Ptr(halfExtents), &_mesh->filter, &ref,
                                                     Ptr(nearest)))) {
        return 0;
    }
    return ref;
}

std::int32_t NavigationWorld::TileCount() const {
    // The size of the grid, including tiles without any polygon.
    return _mesh ? _mesh->columns * _mesh->rows : 0;
}

float NavigationWorld::TileWorldSize() const {
    return _mesh ? _mesh->settings.TileWorldSize() : 0.0f;
}

std::int32_t NavigationWorld::PolygonCount() const {
    if (!_mesh)
        return 0;
    const dtNavMesh& navMesh = *_mesh->navMesh;
    std::int32_t count = 0;
    // Goes through the slots of the mesh, not the grid. A slot without a header is free.
    for (int i = 0; i < navMesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = navMesh.getTile(i);
        if (tile && tile->header)
            count += tile->header->polyCount;
    }
    return count;
}

// Plans from a polygon the caller already knows, and expects the mesh to be flushed. The failing
// returns come before anything is written to `path`, so it then stays cleared.
bool NavigationWorld::ComputePath(std::uint64_t startPolygon, const glm::vec3& start, const glm::vec3& target,
                                  NavMeshPath& path) {
    path.ClearCorners();
    if (!_mesh || !startPolygon)
        return false;
    Mesh& mesh = *_mesh;
    glm::vec3 end;
    const auto endRef = static_cast<dtPolyRef>(NearestPolygon(target, QueryHalfExtents(), end));
    if (!endRef)
        return false;
    std::vector<dtPolyRef> polygons(MaxPathPolygons);
    int count = 0;
    const dtStatus status =
        mesh.query->findPath(static_cast<dtPolyRef>(startPolygon), endRef, Ptr(start), Ptr(end), &mesh.filter,
                             polygons.data(), &count, MaxPathPolygons);
    if (dtStatusFailed(status) || count == 0)
        return false;
    polygons.resize(static_cast<std::size_t>(count));
    // When the target cannot be reached, findPath returns the way to the polygon it found nearest
    // to it, so the last polygon tells the two cases apart.
    const bool reached = polygons.back() == endRef;
    glm::vec3 pathEnd = end;
    // Moves the end onto the last polygon, since a straight path to the target itself would leave
    // the corridor.
    if (!reached)
        mesh.query->closestPointOnPoly(polygons.back(), Ptr(end), Ptr(pathEnd), nullptr);

    std::vector<float> corners(static_cast<std::size_t>(3 * MaxPathPolygons));
    int cornerCount = 0;
    mesh.query->findStraightPath(Ptr(start), Ptr(pathEnd), polygons.data(), count, corners.data(), nullptr,
                                 nullptr, &cornerCount, MaxPathPolygons);
    if (cornerCount == 0)
        return false;
    for (int i = 0; i < cornerCount; ++i)
        path._corners.push_back(Vec(&corners[static_cast<std::size_t>(3 * i)]));

    // The target counts as reached when it stands on (or just off the eroded edge of) the walkable
    // area: within an agent radius and a cell horizontally, an agent height vertically.
    const bool nearTarget =
        HorizontalDistance(end, target) <= mesh.settings.agentRadius + mesh.settings.cellSize &&
        std::abs(end.y - target.y) <= mesh.settings.agentHeight;
    // Three things make a path partial: the search stopped early, the last polygon is not the
    // target's, or the target had to be snapped too far. With radius 0.5 and cells of 0.15, a
    // target 0.6 m beyond the edge is still complete and one 0.8 m beyond is partial.
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || !reached || !nearTarget;
    path._status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    // SetAgentPath needs these later to check whether the path still fits the mesh and the agent.
    path._polygons.assign(polygons.begin(), polygons.end());
    path._targetPolygon = endRef;
    path._target = end;
    return true;
}

bool NavigationWorld::CalculatePath(const glm::vec3& source, const glm::vec3& target, NavMeshPath& path) {
    path.ClearCorners();
    if (!EnsureBaked())
        return false;
    // Without the flush a path could lead through a hole that is queued but not yet cut.
    Flush();
    glm::vec3 start;
    const std::uint64_t startRef = NearestPolygon(source, QueryHalfExtents(), start);
    // A start off the mesh arrives as polygon 0, which ComputePath refuses.
    return ComputePath(startRef, start, target, path);
}

bool NavigationWorld::SamplePosition(const glm::vec3& position, float maxDistance, NavMeshHit& hit) {
    hit = NavMeshHit{};
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!EnsureBaked() || !(maxDistance >= 0.0f))
        return false;
    Flush();
    glm::vec3 nearest;
    const glm::vec3 extents(maxDistance);
    if (!NearestPolygon(position, extents, nearest))
        return false;
    const float distance = glm::length(nearest - position);
    // The search covers a cube, whose corners lie up to 1.73 times `maxDistance` away, so the true
    // distance is tested as well.
    if (distance > maxDistance)
        return false;
    hit.position = nearest;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

// --- Agents ---------------------------------------------------------------------------------

namespace {

// The lower limits keep zero or negative fields out of the crowd. A radius of 0.5 gives a
// collision range of 6 m and a path optimisation range of 15 m.
dtCrowdAgentParams CrowdParameters(const NavMeshAgent& agent, bool held) {
    dtCrowdAgentParams params{};
    params.radius = std::max(agent.radius, 0.01f);
    params.height = std::max(agent.height, 0.01f);
    params.maxAcceleration = std::max(agent.acceleration, 0.0f);
    // A held agent keeps its target and its place in the crowd, so others still steer round it; it
    // merely has no speed.
    params.maxSpeed = held ? 0.0f : std::max(agent.speed, 0.0f);
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.queryFilterType = 0;
    return params;
}

}  // namespace

void NavigationWorld::Register(NavMeshAgent& agent) {
    agent._navigation = NavigationHandle{this, _serial};
    _agents.push_back(&agent);
    if (EnsureBaked())
        Place(agent);
}

void NavigationWorld::Unregister(NavMeshAgent& agent) {
    Unplace(agent);
    agent._navigation = {};
    agent._destinationWaiting = false;
    agent._arrived = false;
    agent._waiting = false;
    std::erase(_agents, &agent);
}

void NavigationWorld::PlaceAll() {
    for (NavMeshAgent* agent : _agents)
        Place(*agent);
}

// Puts the agent into the crowd at its feet. Calling it for an agent that is already placed
// changes nothing.
bool NavigationWorld::Place(NavMeshAgent& agent) {
    if (agent._crowdIndex >= 0)
        return true;
    if (!_mesh)
        return false;
    Transform& transform = agent.GetTransform();
    // The crowd works with points on the ground: an object at y = 1 with `baseOffset` 1 has its
    // feet at 0. The offset is added back whenever a crowd position is written to the transform.
    const glm::vec3 feet = transform.Position() - glm::vec3(0.0f, agent.baseOffset, 0.0f);
    const dtCrowdAgentParams params = CrowdParameters(agent, false);
    const int index = _mesh->crowd->addAgent(Ptr(feet), &params);
    if (index < 0) {
        Log::Error("NavMeshAgent '" + agent.Owner().Path() + "' cannot walk: more than " +
                   std::to_string(MaxAgents) + " agents in the world");
        return false;
    }
    agent._crowdIndex = index;
    agent._arrived = false;
    agent._waiting = false;
    agent._appliedSpeed = agent.speed;
    agent._appliedAcceleration = agent.acceleration;
    agent._appliedRadius = agent.radius;
    agent._appliedHeight = agent.height;
    // An agent with no ground nearby still gets a slot, but not the walking state. Its object is
    // then left where it stands, and StepAgents tries again.
    const dtCrowdAgent* crowdAgent = _mesh->crowd->getAgent(index);
    if (crowdAgent->state == DT_CROWDAGENT_STATE_WALKING)
        transform.SetPosition(Vec(crowdAgent->npos) + glm::vec3(0.0f, agent.baseOffset, 0.0f));
    // Read back from the transform, so the comparison in StepAgents sees only moves made by others
    // and not the rounding of this write.
    agent._writtenPosition = transform.Position();
    // A destination that was set before the agent had a place in the crowd is sent now. The flag
    // goes first, so it is sent once.
    if (agent._destinationWaiting) {
        agent._destinationWaiting = false;
        RequestDestination(agent, agent._requestedDestination);
    }
    return true;
}

void NavigationWorld::Unplace(NavMeshAgent& agent) {
    if (_mesh && agent._crowdIndex >= 0)
        _mesh->crowd->removeAgent(agent._crowdIndex);
    agent._crowdIndex = -1;
    agent._arrived = false;
    agent._waiting = false;
}

// Null when the agent has no place in the crowd. Callers cast the result back to dtCrowdAgent and
// must not keep it across Unplace or a bake.
const void* NavigationWorld::CrowdAgent(const NavMeshAgent& agent) const {
    if (!_mesh || agent._crowdIndex < 0)
        return nullptr;
    return _mesh->crowd->getAgent(agent._crowdIndex);
}

// Must follow each change of `_arrived` or `_waiting`: those two decide whether the top speed is
// 0, and StepAgents compares only the four public values recorded here.
void NavigationWorld::ApplyParameters(NavMeshAgent& agent) {
    if (!_mesh || agent._crowdIndex < 0)
        return;
    const dtCrowdAgentParams params = CrowdParameters(agent, agent._arrived || agent._waiting);
    _mesh->crowd->updateAgentParameters(agent._crowdIndex, &params);
    agent._appliedSpeed = agent.speed;
    agent._appliedAcceleration = agent.acceleration;
    agent._appliedRadius = agent.radius;
    agent._appliedHeight = agent.height;
}

bool NavigationWorld::RequestDestination(NavMeshAgent& agent, const glm::vec3& target) {
    if (!_mesh || agent._crowdIndex < 0)
        return false;
    // Rebuilding a tile makes its old polygon references invalid, so queued work is done before
    // one is looked up.
    Flush();
    glm::vec3 nearest;
    const auto ref = static_cast<dtPolyRef>(NearestPolygon(target, QueryHalfExtents(), nearest));
    if (!ref)
        return false;
    if (!_mesh->crowd->requestMoveTarget(agent._crowdIndex, ref, Ptr(nearest)))
        return false;
    // The agent may have been held at its last goal. Clearing both flags before ApplyParameters
    // gives it its speed back; a request refused above leaves the former state untouched.
    agent._arrived = false;
    agent._waiting = false;
    ApplyParameters(agent);
    return true;
}

// Gives the agent a ready path without planning again. The agent must stand on the polygon where
// the path begins; otherwise only the path's target is used.
bool NavigationWorld::SetAgentPath(NavMeshAgent& agent, const NavMeshPath& path) {
    if (!_mesh || agent._crowdIndex < 0 || path.Status() == NavMeshPathStatus::PathInvalid ||
        path._polygons.empty()) {
        return false;
    }
    Flush();
    dtCrowdAgent* crowdAgent = _mesh->crowd->getEditableAgent(agent._crowdIndex);
    if (crowdAgent->state != DT_CROWDAGENT_STATE_WALKING)
        return false;
    std::vector<dtPolyRef> polygons(path._polygons.begin(), path._polygons.end());
    bool usable = polygons.front() == crowdAgent->corridor.getFirstPoly();
    // A polygon from a tile that was rebuilt since no longer passes this test, even if the ground
    // there looks the same.
    for (dtPolyRef ref : polygons)
        usable = usable && _mesh->navMesh->isValidPolyRef(ref);
    agent._arrived = false;
    agent._waiting = false;
    if (!usable) {
        // The agent has moved on or the mesh has changed since the path was computed: walk to the
        // same target along a path planned from here.
        const auto target = static_cast<dtPolyRef>(path._targetPolygon);
        // The target's own polygon is gone, so its position is looked up on the new mesh.
        if (!_mesh->navMesh->isValidPolyRef(target))
            return RequestDestination(agent, path._target);
        const bool requested = _mesh->crowd->requestMoveTarget(agent._crowdIndex, target, Ptr(path._target));
        ApplyParameters(agent);
        return requested;
    }
    // From here on the crowd agent is put in the state it would have after a finished path
    // request: corridor filled, target valid, no query pending. Leaving one of these fields at its
    // old value could restart or mix up an earlier request.
    crowdAgent->corridor.setCorridor(Ptr(path.Corners().back()), polygons.data(),
                                     static_cast<int>(polygons.size()));
    // The stored wall segments were gathered for the earlier corridor.
    crowdAgent->boundary.reset();
    crowdAgent->partial = path.Status() == NavMeshPathStatus::PathPartial;
    // Stays the true target on a partial path too. The corridor's last polygon then differs from
    // it, which is how AgentPathStatus and StepAgents recognise a partial path.
    crowdAgent->targetRef = static_cast<dtPolyRef>(path._targetPolygon);
    dtVcopy(crowdAgent->targetPos, Ptr(path._target));
    crowdAgent->targetPathqRef = DT_PATHQ_INVALID;
    crowdAgent->targetReplan = false;
    crowdAgent->targetReplanTime = 0.0f;
    crowdAgent->targetState = DT_CROWDAGENT_TARGET_VALID;
    crowdAgent->topologyOptTime = 0.0f;
    ApplyParameters(agent);
    return true;
}

void NavigationWorld::ResetAgent(NavMeshAgent& agent) {
    // Comes before the test, so an agent not yet placed also forgets a destination it was given.
    agent._destinationWaiting = false;
    if (!_mesh || agent._crowdIndex < 0)
        return;
    _mesh->crowd->resetMoveTarget(agent._crowdIndex);
    agent._arrived = false;
    agent._waiting = false;
    ApplyParameters(agent);
}

// Moves the agent by taking it out of the crowd and adding it again at the nearest ground. With no
// ground in range it returns false and the object stays where it was.
bool NavigationWorld::WarpAgent(NavMeshAgent& agent, const glm::vec3& position, bool keepDestination) {
    if (!EnsureBaked())
        return false;
    Flush();
    glm::vec3 nearest;
    const glm::vec3 feet = position - glm::vec3(0.0f, agent.baseOffset, 0.0f);
    if (!NearestPolygon(feet, QueryHalfExtents(), nearest))
        return false;
    // Removing the agent loses its target, so this is read and copied before Unplace.
    bool hadTarget = false;
    glm::vec3 target(0.0f);
    if (const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent))) {
        hadTarget = crowdAgent->targetState != DT_CROWDAGENT_TARGET_NONE &&
                    crowdAgent->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                    crowdAgent->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
        target = Vec(crowdAgent->targetPos);
    }
    const bool arrived = agent._arrived;
    Unplace(agent);
    agent.GetTransform().SetPosition(nearest + glm::vec3(0.0f, agent.baseOffset, 0.0f));
    if (!Place(agent))
        return false;
    if (keepDestination && hadTarget) {
        RequestDestination(agent, target);
        // RequestDestination has cleared the flag. Restoring it keeps an agent that had already
        // arrived from setting off again after being nudged.
        agent._arrived = arrived;
        ApplyParameters(agent);
    }
    return true;
}

// Infinity stands for a path still being planned or a destination still waiting, so that a caller
// comparing with a small distance does not take it for arrival. Without a target the result is 0.
float NavigationWorld::AgentRemainingDistance(const NavMeshAgent& agent) const {
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    if (!crowdAgent) {
        return agent._destinationWaiting ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    switch (crowdAgent->targetState) {
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return std::numeric_limits<float>::infinity();
        case DT_CROWDAGENT_TARGET_VALID:
            break;
        default:
            return 0.0f;
    }
    const dtPathCorridor& corridor = crowdAgent->corridor;
    if (corridor.getPathCount() == 0)
        return 0.0f;
    std::vector<float> corners(static_cast<std::size_t>(3 * MaxPathPolygons));
    int cornerCount = 0;
    // Follows the corners of the corridor instead of the straight line: from (0, 0, 0) by (3, 0,
    // 0) to (3, 0, 4) it is 3 + 4 = 7, not 5.
    _mesh->query->findStraightPath(crowdAgent->npos, corridor.getTarget(), corridor.getPath(),
                                   corridor.getPathCount(), corners.data(), nullptr, nullptr, &cornerCount,
                                   MaxPathPolygons);
    float distance = 0.0f;
    glm::vec3 from = Vec(crowdAgent->npos);
    for (int i = 0; i < cornerCount; ++i) {
        const glm::vec3 to = Vec(&corners[static_cast<std::size_t>(3 * i)]);
        distance += glm::length(to - from);
        from = to;
    }
    return distance;
}

bool NavigationWorld::AgentPath(const NavMeshAgent& agent, const glm::vec3& target, NavMeshPath& path) {
    path.ClearCorners();
    // Comes before the agent's state is read, since a rebuilt tile changes which polygons are
    // valid.
    Flush();
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    if (!crowdAgent || crowdAgent->state != DT_CROWDAGENT_STATE_WALKING)
        return false;
    // Starts from the polygon the agent stands on rather than the nearest one, which could lie on
    // another floor.
    return ComputePath(crowdAgent->corridor.getFirstPoly(), Vec(crowdAgent->npos), target, path);
}

// Also true while a path is still being planned; IsPending tells that part apart. Steering by
// velocity alone does not count as a target.
bool NavigationWorld::HasTarget(const NavMeshAgent& agent) const {
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    return crowdAgent && crowdAgent->targetState != DT_CROWDAGENT_TARGET_NONE &&
           crowdAgent->targetState != DT_CROWDAGENT_TARGET_FAILED &&
           crowdAgent->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

bool NavigationWorld::IsPending(const NavMeshAgent& agent) const {
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    return crowdAgent && (crowdAgent->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                          crowdAgent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                          crowdAgent->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

glm::vec3 NavigationWorld::AgentTarget(const NavMeshAgent& agent) const {
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    return crowdAgent ? Vec(crowdAgent->targetPos) : glm::vec3(0.0f);
}

NavMeshPathStatus NavigationWorld::AgentPathStatus(const NavMeshAgent& agent) const {
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    if (!crowdAgent || crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID ||
        crowdAgent->corridor.getPathCount() == 0) {
        return NavMeshPathStatus::PathInvalid;
    }
    // Compares the corridor's end with the requested polygon, so a path that stops short shows as
    // partial although the crowd calls its target valid.
    return crowdAgent->corridor.getLastPoly() == crowdAgent->targetRef ? NavMeshPathStatus::PathComplete
                                                                       : NavMeshPathStatus::PathPartial;
}

glm::vec3 NavigationWorld::AgentVelocity(const NavMeshAgent& agent) const {
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    return crowdAgent ? Vec(crowdAgent->vel) : glm::vec3(0.0f);
}

bool NavigationWorld::IsAgentOnMesh(const NavMeshAgent& agent) const {
    const auto* crowdAgent = static_cast<const dtCrowdAgent*>(CrowdAgent(agent));
    return crowdAgent && crowdAgent->state == DT_CROWDAGENT_STATE_WALKING;
}

// Works in three passes: bring the crowd up to date with the objects, advance it once for all
// agents, then write the results back. Needs a mesh, which FixedStep has made sure of.
void NavigationWorld::StepAgents(float dt) {
    Mesh& mesh = *_mesh;
    for (NavMeshAgent* agent : _agents) {
        // An agent without a slot is tried again on each step.
        if (agent->_crowdIndex < 0 && !Place(*agent))
            continue;
        Transform& transform = agent->GetTransform();
        // Code moved the object since the last step: the agent follows it there.
        if (glm::length(transform.Position() - agent->_writtenPosition) > 1e-4f)
            WarpAgent(*agent, transform.Position(), true);
        // Fetched after the warp, because that gives the agent a new slot.
        const dtCrowdAgent* crowdAgent = mesh.crowd->getAgent(agent->_crowdIndex);
        if (crowdAgent->state == DT_CROWDAGENT_STATE_INVALID) {
            // Off the mesh (placed where there was none, or the ground was carved away under it):
            // try again from where the object is.
            glm::vec3 nearest;
            const glm::vec3 feet = transform.Position() - glm::vec3(0.0f, agent->baseOffset, 0.0f);
            // Uses the crowd's own search box, since that is what Place will search with. Finding
            // ground first avoids removing and adding the agent on each step while there is none.
            if (NearestPolygon(feet, Vec(mesh.crowd->getQueryHalfExtents()), nearest)) {
                Unplace(*agent);
                Place(*agent);
            }
            continue;
        }
        if (agent->speed != agent->_appliedSpeed || agent->acceleration != agent->_appliedAcceleration ||
            agent->radius != agent->_appliedRadius || agent->height != agent->_appliedHeight) {
            ApplyParameters(*agent);
        }
    }

    // Plans, steers and moves the agents together, so they can avoid one another within the same
    // step.
    mesh.crowd->update(dt, nullptr);

    for (NavMeshAgent* agent : _agents) {
        if (agent->_crowdIndex < 0)
            continue;
        const dtCrowdAgent* crowdAgent = mesh.crowd->getAgent(agent->_crowdIndex);
        if (crowdAgent->state != DT_CROWDAGENT_STATE_WALKING)
            continue;
        if (!agent->_arrived && crowdAgent->targetState == DT_CROWDAGENT_TARGET_VALID) {
            // False while the corridor ends short of the target's polygon, as on a partial path.
            const bool complete = crowdAgent->corridor.getLastPoly() == crowdAgent->targetRef;
            if (complete && agent->_waiting) {
                agent->_waiting = false;  // the crowd found a way on
                ApplyParameters(*agent);
            }
            const float remaining = AgentRemainingDistance(*agent);
            // A stopping distance of 0 still ends within 0.01 m. The agent then has top speed 0
            // until it gets a new destination or path, or is reset.
            if (complete && remaining <= std::max(agent->stoppingDistance, ArrivalTolerance)) {
                agent->_arrived = true;
                ApplyParameters(*agent);
            } else if (!complete && !agent->_waiting && remaining <= PartialEndTolerance) {
                // At the end of a partial path the agent stands still but has not arrived. It
                // moves on once its corridor reaches the target.
                agent->_waiting = true;
                ApplyParameters(*agent);
            }
        }
        Transform& transform = agent->GetTransform();
        transform.SetPosition(Vec(crowdAgent->npos) + glm::vec3(0.0f, agent->baseOffset, 0.0f));
        // Without this record the next step would take this write for a move by other code and
        // warp the agent.
        agent->_writtenPosition = transform.Position();
        // The second component holds world z, so `velocity.y` below is the speed along z.
        const glm::vec2 velocity(crowdAgent->vel[0], crowdAgent->vel[2]);
        if (agent->updateRotation && glm::length(velocity) > TurnSpeedThreshold) {
            const glm::vec3 forward = transform.Forward();
            const float heading = std::atan2(forward.x, forward.z);
            const float wanted = std::atan2(velocity.x, velocity.y);
            // Takes the shorter way round: from 170 to -170 degrees the difference of -340 becomes
            // +20.
            float turn = std::remainder(wanted - heading, 2.0f * glm::pi<float>());
            // At 120 degrees per second and a step of 0.02 s the agent turns by at most 2.4
            // degrees.
            const float most = glm::radians(std::max(agent->angularSpeed, 0.0f)) * dt;
            turn = std::clamp(turn, -most, most);
            // Built from the heading alone, so any pitch or roll of the object is dropped while it
            // turns.
            transform.SetRotation(glm::angleAxis(heading + turn, glm::vec3(0.0f, 1.0f, 0.0f)));
        }
    }
}

// --- The step -------------------------------------------------------------------------------

void NavigationWorld::FixedStep(float dt) {
    // Without a mesh the step ends here, so obstacles gather no resting time either.
    if (!EnsureBaked())
        return;
    // Obstacles are handled and flushed before the agents move, so the crowd walks on a mesh that
    // already has this step's holes.
    UpdateObstacles(dt);
    Flush();
    StepAgents(dt);
}

}  // namespace Engine
