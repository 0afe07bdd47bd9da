// CPU cost of the wind on one 5,000-vertex mesh (a 50 × 100 grid of shared vertices, 9,702
// triangles) per frame: the noise, the vertex rewrite in place and the normals rebuilt from the
// faces. The GPU upload of the changed vertices happens in the renderer's frame and is not in here.
// Reports heap allocations per frame, which must stay at zero.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/ambient/WindSimulation.h"

namespace {

using namespace Engine;

std::shared_ptr<const Mesh> Grid(int columns, int rows) {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            vertices.push_back({{c * 0.02f, r * 0.02f, 0.0f}, {0.0f, 0.0f, -1.0f}});
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const auto i = static_cast<std::uint32_t>(r * columns + c);
            const auto up = i + static_cast<std::uint32_t>(columns);
            indices.insert(indices.end(), {i, up, i + 1, i + 1, up, up + 1});
        }
    }
    return std::make_shared<const Mesh>(std::move(vertices), std::move(indices));
}

void BM_WindFrame5000Vertices(benchmark::State& state) {
    Application app(std::make_unique<HeadlessPlatform>(540, 960));
    World& world = app.GetWorld();
    world.CreateScene("AmbientBench");
    SceneObject& plant = world.CreateObject("Plant");
    auto& renderer = plant.AddComponent<MeshRenderer>();
    renderer.SetMesh(Grid(50, 100));
    auto& wind = plant.AddComponent<Game::Ambient::WindSimulation>();
    app.Step(1.0f / 60.0f);  // starts the wind: its copy of the mesh is made

    double time = 1.0;
    wind.Simulate(time);
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        time += 1.0 / 60.0;
        wind.Simulate(time);
        benchmark::DoNotOptimize(renderer.GetMesh()->Vertices().data());
    }
    state.counters["allocs/frame"] = Bench::AllocationsPerIteration(before, state);
    state.counters["vertices"] = static_cast<double>(wind.BaseVertices().size());
}
BENCHMARK(BM_WindFrame5000Vertices)->Unit(benchmark::kMicrosecond);

}  // namespace
