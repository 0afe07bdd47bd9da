// The shipped levels as the autoplayer plays them, the way the app runs the game:
// - BM_AutoplayLevel_Headless/<scene>: every frame of one level played from the tap on play to the
//   win or loss, on the headless platform (simulation, game logic, UI layout, no drawing). The
//   counters are the median and the maximum milliseconds of one frame's Step.
// - BM_AutoplayLevel_Render/<scene>: the same on an off-screen GL context, so the renderer builds
//   and submits every frame too (on Mesa's llvmpipe the driver shades inside the draw calls, so
//   this is an upper bound for a phone; wall-clock time, as the driver's threads are waited for).
// - BM_LevelChange: one change to the next level (the win screen's next) from the end of the
//   loader's fixed 0.6 s slider fill to the new level shown: unload, asynchronous parse, build,
//   start. Manual time: the wall-clock time of those frames, whose frame steps run back to back.
// - BM_ResidentMemoryAfterFiveLevels: the game executable autoplays five levels off-screen with
//   rendering and reports its resident memory at exit (/proc/self/status VmRSS and VmHWM).
//
// Frames step a fixed 1/60 s. Each level session starts from a fresh data directory.

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "AutoplaySession.h"
#include "autoplay/Autoplayer.h"
#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/TimeHistogram.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameController.h"
#include "game/flow/SceneController.h"

namespace {

using Bench::AutoplaySession;
using Bench::FrameLimit;
using Clock = std::chrono::steady_clock;

/// One frame of `session`; returns its wall-clock milliseconds.
double TimedStep(AutoplaySession& session) {
    const Clock::time_point begin = Clock::now();
    session.Step();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

std::unique_ptr<Engine::Platform> OffscreenPlatform(std::string& error) {
    Engine::SdlPlatformOptions options;
    options.offscreen = true;
    options.vsync = false;
    return Engine::SdlPlatform::Create(options, error);
}

void PlayLevel(benchmark::State& state, std::int32_t level, bool render) {
    for (auto _ : state) {
        std::unique_ptr<Engine::Platform> platform;
        if (render) {
            std::string error;
            platform = OffscreenPlatform(error);
            if (!platform) {
                state.SkipWithError(("no off-screen GL context: " + error).c_str());
                return;
            }
        } else {
            platform = std::make_unique<Engine::HeadlessPlatform>(540, 960);
        }
        AutoplaySession session(std::move(platform), level);
        const Bench::PlayedLevel played = Bench::PlayToTheEnd(session, TimedStep);
        if (!played.finished) {
            state.SkipWithError("the autoplayer did not finish the level");
            return;
        }
        const Game::Autoplay::LevelResult& result = session.autoplayer->Results().front();
        state.SetIterationTime(played.totalMilliseconds / 1000.0);
        state.counters["frameMsMedian"] = played.frames.Median();
        state.counters["frameMsMax"] = played.frames.Maximum();
        state.counters["frames"] = static_cast<double>(played.frames.Count());
        state.counters["won"] = result.won ? 1 : 0;
        state.counters["bombs"] = result.bombsUsed;
    }
}

// One benchmark per shipped level and platform, named after the level's scene file.
const bool g_levelsRegistered = [] {
    const Engine::BuildList build =
        Engine::BuildList::Load(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "build.json");
    for (std::int32_t level = 1; level < build.Count(); ++level) {
        const std::string scene = std::filesystem::path(build.ScenePath(level)).stem().string();
        for (bool render : {false, true}) {
            const std::string name =
                std::string(render ? "BM_AutoplayLevel_Render/" : "BM_AutoplayLevel_Headless/") + scene;
            benchmark::RegisterBenchmark(name.c_str(), PlayLevel, level, render)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

Engine::SceneObject* FindObject(Engine::World& world, const std::string& name) {
    Engine::SceneObject* found = nullptr;
    world.VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
        if (object.Name() == name)
            found = const_cast<Engine::SceneObject*>(&object);
        return found == nullptr;
    });
    return found;
}

void BM_LevelChange(benchmark::State& state) {
    AutoplaySession session(std::make_unique<Engine::HeadlessPlatform>(540, 960), 1);
    session.autoplayer->SetEnabled(false);  // the loader alone
    Engine::SceneManager& scenes = session.World().GetSystem<Engine::SceneManager>();
    Engine::SceneObject* panel = FindObject(session.World(), "LoadingPanel");
    auto loading = [&] { return scenes.Busy() || (panel && panel->ActiveSelf()); };
    for (int frame = 0; frame < FrameLimit && (frame < 2 || loading()); ++frame)
        session.Step();
    std::int64_t frames = 0;
    for (auto _ : state) {
        Game::Flow::SceneController& loader = Game::Flow::SceneController::I();
        loader.LoadNextLevel();
        double measured = 0.0;
        for (int frame = 0; frame < FrameLimit; ++frame) {
            // The fixed fill drives the slider towards 0.3; what follows is the change itself.
            const bool afterFill =
                loader.SliderTargetValue() > Game::Flow::SceneController::FakeFillSliderValue;
            const double milliseconds = TimedStep(session);
            if (afterFill) {
                measured += milliseconds;
                ++frames;
            }
            if (frame > 0 && !loading())
                break;
        }
        state.SetIterationTime(measured / 1000.0);
    }
    state.counters["frames/change"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LevelChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

std::filesystem::path GameExecutable() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path("boltfall") : self.parent_path() / "boltfall";
}

void BM_ResidentMemoryAfterFiveLevels(benchmark::State& state) {
    const std::filesystem::path game = GameExecutable();
    if (!std::filesystem::exists(game)) {
        state.SkipWithError(("the game is not built at " + game.string()).c_str());
        return;
    }
    for (auto _ : state) {
        const std::filesystem::path directory = Bench::FreshDirectory("memory");
        const std::filesystem::path report = directory / "report.json";
        // Off-screen, so no display is needed; the autoplayer quits after the fifth level, whose
        // last frame is the screenshot.
        const std::string command = game.string() + " --autoplay 5 --frames 1000000 --screenshot " +
                                    (directory / "last.png").string() + " --data-dir " +
                                    (directory / "data").string() + " --report " + report.string() +
                                    " 2>/dev/null";
        const Clock::time_point begin = Clock::now();
        const int status = std::system(command.c_str());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !std::filesystem::exists(report)) {
            state.SkipWithError("the autoplayed game failed");
            return;
        }
        std::ifstream in(report);
        const nlohmann::json figures = nlohmann::json::parse(in);
        state.counters["residentMB"] = figures.value("residentKilobytes", 0) / 1024.0;
        state.counters["peakResidentMB"] = figures.value("peakResidentKilobytes", 0) / 1024.0;
        state.counters["levels"] = static_cast<double>(figures["levels"].size());
        state.counters["frames"] = figures.value("frames", 0);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
}
BENCHMARK(BM_ResidentMemoryAfterFiveLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
