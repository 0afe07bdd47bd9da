// CPU cost of one frame of a 200-particle burst: the emitter's simulation step (flight, ageing,
// the instance matrices) plus the renderer's frame build that batches them, no GL.
// - BM_ParticleBurstFrame/0: solid particles, batched with the opaque instances.
// - BM_ParticleBurstFrame/1: fading particles, sorted back to front in the transparent pass.
// Reports heap allocations per frame, which a steady frame must keep at zero.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

namespace {

using namespace Engine;

void BM_ParticleBurstFrame(benchmark::State& state) {
    const bool fading = state.range(0) != 0;
    Application app(std::make_unique<HeadlessPlatform>(540, 960));
    World& world = app.GetWorld();
    world.CreateScene("ParticleBench");
    SceneObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0, 3, -10});
    cameraObject.GetTransform().LookAt({0, 1, 0});
    const Camera& camera = cameraObject.AddComponent<Camera>();
    SceneObject& burst = world.CreateObject("Burst");
    burst.GetTransform().SetPosition({0, 1, 0});
    auto& emitter = burst.AddComponent<ParticleEmitter>();
    emitter.burstCount = 200;
    emitter.lifetime = {1e6f, 1e6f};  // every particle stays alive for the whole run
    emitter.speed = {3.0f, 8.0f};
    emitter.drag = 2.0f;
    emitter.spin = {90.0f, 360.0f};
    emitter.color = fading ? glm::vec4(1, 0.8f, 0.2f, 0.9f) : glm::vec4(1, 0.8f, 0.2f, 1);
    emitter.endColor = fading ? glm::vec4(1, 0.3f, 0, 0) : glm::vec4(1, 0.3f, 0, 1);
    app.Step(1.0f / 60.0f);  // starts the emitter: the burst is out

    Renderer& renderer = Renderer::Get();
    constexpr float FrameDelta = 1.0f / 60.0f;
    emitter.Simulate(FrameDelta);
    renderer.BuildFrame(camera);  // the batches reach their size
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        emitter.Simulate(FrameDelta);
        renderer.BuildFrame(camera);
        benchmark::DoNotOptimize(renderer.LastStats());
    }
    state.counters["allocs/frame"] = Bench::AllocationsPerIteration(before, state);
    state.counters["particles"] = emitter.AliveCount();
    state.counters["drawn"] = renderer.LastStats().opaqueObjects + renderer.LastStats().transparentObjects;
}
BENCHMARK(BM_ParticleBurstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
