// One 1/60 s frame of the sandbox scene (the tower on its ground, the camera rig, the touch
// controller and the UI canvas), loaded from content the way the game loads it:
// - BM_SandboxFrame_Headless: the headless platform, so the frame is physics, structure logic,
//   routines and UI layout; the renderer only keeps its bookkeeping.
// - BM_SandboxFrame_Render: an off-screen GL context, so the renderer also builds and submits the
//   frame (sky, shadow pass, scene, UI). The GPU's work is waited for outside the timed region; on
//   Mesa's llvmpipe the driver shades vertices on the calling thread inside the draw calls, so
//   this figure is an upper bound for a phone. It is timed by the wall clock: the calling thread
//   also waits for the driver's worker threads inside the frame, which its CPU time leaves out.
// - BM_SandboxFrame_BuildOnly: the renderer's CPU frame build for the main camera alone, no GL.
//
// Every benchmark runs 30 warm-up frames first, and the frame benchmarks keep stepping the same
// world, so their later iterations see the tower standing at rest. "dynamicBodies" and
// "awakeBodies" (dynamic bodies not asleep when the loop ended) tell whether the simulation still
// solved the whole tower each frame or let it sleep.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <unistd.h>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "AllocationCounter.h"
#include "core/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr int WarmUpFrames = 30;

/// The sandbox scene loaded into its own Application, with the save file and preferences the
/// bootstrap writes kept in a fresh temporary data directory that goes away with the session.
class SandboxSession {
public:
    explicit SandboxSession(std::unique_ptr<Engine::Platform> platform)
        : _previousDataDirectory(Engine::Application::DataDirectory()) {
        static std::atomic<int> sessions{0};
        _dataDirectory =
            std::filesystem::temp_directory_path() / ("boltfall-sandbox-bench-" + std::to_string(::getpid()) +
                                                      "-" + std::to_string(sessions.fetch_add(1)));
        std::filesystem::create_directories(_dataDirectory);
        Engine::Application::SetDataDirectory(_dataDirectory);
        _app = std::make_unique<Engine::Application>(std::move(platform));
        Engine::Renderer::Get();  // made before the scene so its renderers register with it
        _app->GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("scenes/sandbox.json");
        for (int i = 0; i < WarmUpFrames; ++i)
            _app->Step(FrameSeconds);
    }
    ~SandboxSession() {
        _app.reset();
        CoreTemplate::Scripts::ServiceLocator::Reset();
        Engine::Application::SetDataDirectory(_previousDataDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
    }
    SandboxSession(const SandboxSession&) = delete;
    SandboxSession& operator=(const SandboxSession&) = delete;

    Engine::Application& App() { return *_app; }
    void Step() { _app->Step(FrameSeconds); }

    /// Dynamic (not kinematic) rigid bodies of the scene.
    int DynamicBodies() const { return CountDynamic(false); }
    /// Dynamic rigid bodies the simulation has not put to sleep.
    int AwakeBodies() const { return CountDynamic(true); }

private:
    int CountDynamic(bool awakeOnly) const {
        int count = 0;
        for (const Engine::RigidBody* body : _app->GetWorld().FindAll<Engine::RigidBody>()) {
            if (!body->IsKinematic() && !(awakeOnly && body->IsSleeping()))
                ++count;
        }
        return count;
    }

    std::filesystem::path _previousDataDirectory;
    std::filesystem::path _dataDirectory;
    std::unique_ptr<Engine::Application> _app;
};

void ReportBodies(benchmark::State& state, const SandboxSession& session) {
    state.counters["dynamicBodies"] = session.DynamicBodies();
    state.counters["awakeBodies"] = session.AwakeBodies();
}

/// Objects the last built frame drew (opaque and transparent).
void ReportObjects(benchmark::State& state, const Engine::RenderStats& stats) {
    state.counters["objects"] = stats.opaqueObjects + stats.transparentObjects;
}

void BM_SandboxFrame_Headless(benchmark::State& state) {
    SandboxSession session(std::make_unique<Engine::HeadlessPlatform>(540, 960));
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state)
        session.Step();
    state.counters["allocs/frame"] = Bench::AllocationsPerIteration(before, state);
    ReportBodies(state, session);
}
BENCHMARK(BM_SandboxFrame_Headless)->Unit(benchmark::kMicrosecond);

void BM_SandboxFrame_Render(benchmark::State& state) {
    Engine::SdlPlatformOptions options;
    options.offscreen = true;
    options.vsync = false;
    std::string error;
    auto platform = Engine::SdlPlatform::Create(options, error);
    if (!platform) {
        state.SkipWithError(("no off-screen GL context can be made: " + error).c_str());
        return;
    }
    SandboxSession session(std::move(platform));
    Engine::Renderer& renderer = Engine::Renderer::Get();
    if (!renderer.Active()) {
        state.SkipWithError("the renderer could not set GL up on the off-screen context");
        return;
    }
    glFinish();
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        session.Step();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["allocs/frame"] = Bench::AllocationsPerIteration(before, state);
    const Engine::RenderStats& stats = renderer.LastStats();
    state.counters["drawCalls"] = stats.drawCalls;
    state.counters["uiQuads"] = stats.uiQuads;
    state.counters["uiTexts"] = stats.uiTexts;
    ReportObjects(state, stats);
    ReportBodies(state, session);
}
BENCHMARK(BM_SandboxFrame_Render)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SandboxFrame_BuildOnly(benchmark::State& state) {
    SandboxSession session(std::make_unique<Engine::HeadlessPlatform>(540, 960));
    Engine::Renderer& renderer = Engine::Renderer::Get();
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera) {
        state.SkipWithError("the sandbox scene has no main camera");
        return;
    }
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state)
        renderer.BuildFrame(*camera);
    state.counters["allocs/frame"] = Bench::AllocationsPerIteration(before, state);
    ReportObjects(state, renderer.LastStats());
}
BENCHMARK(BM_SandboxFrame_BuildOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
