// Loading the shipped levels. BM_LevelLoad loads every level of content/build.json in turn, each
// into a fresh game test world: the scene file read, parsed and built (its prefabs, the shared
// level base), and its first frame (Start: the connectors join, an escape level bakes its walkable
// surface), as the loader does when a level comes in. The counters are over the levels of the
// build, each level's figure the median of its loads over the iterations: medianMs (wall clock, the
// level load to keep at or under 10 ms), medianCpuMs (the loading thread's CPU time, which a busy
// machine does not inflate), maxMs and the slowest level's build index (slowest), and levels.
// The world's creation and destruction are left out of the timing.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "testing/GameTestWorld.h"
#include "ui/MainCanvas.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU milliseconds the calling thread has used.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0.0 : 0.5 * (values[(n - 1) / 2] + values[n / 2]);
}

void LevelLoad(benchmark::State& state) {
    const Engine::BuildList build =
        Engine::BuildList::Load(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "build.json");
    std::vector<std::string> scenes;
    for (std::int32_t i = 1; i < build.Count(); ++i)
        scenes.push_back(build.ScenePath(i));
    if (scenes.empty()) {
        state.SkipWithError("the build has no level");
        return;
    }
    std::vector<std::vector<double>> loads(scenes.size());
    std::vector<std::vector<double>> cpu(scenes.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < scenes.size(); ++i) {
            state.PauseTiming();
            auto world = std::make_unique<Game::Testing::GameTestWorld>();
            // As a level comes in from the map: in play, the menu closed.
            Game::UI::MainCanvas::SetOpenInPlay(true);
            state.ResumeTiming();
            const Clock::time_point begin = Clock::now();
            const double cpuBegin = ThreadCpuMs();
            world->GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(scenes[i]);
            world->Step();
            cpu[i].push_back(ThreadCpuMs() - cpuBegin);
            loads[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            state.PauseTiming();
            world.reset();
            state.ResumeTiming();
        }
    }
    std::vector<double> perLevel;
    for (const std::vector<double>& samples : loads)
        perLevel.push_back(Median(samples));
    std::vector<double> cpuPerLevel;
    for (const std::vector<double>& samples : cpu)
        cpuPerLevel.push_back(Median(samples));
    state.counters["medianCpuMs"] = Median(cpuPerLevel);
    const auto slowest = std::max_element(perLevel.begin(), perLevel.end());
    state.counters["medianMs"] = Median(perLevel);
    state.counters["maxMs"] = *slowest;
    state.counters["slowest"] = static_cast<double>(1 + (slowest - perLevel.begin()));
    state.counters["levels"] = static_cast<double>(scenes.size());
}

BENCHMARK(LevelLoad)->Name("BM_LevelLoad")->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
