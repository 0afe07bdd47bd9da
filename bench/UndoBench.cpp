// Undo latency on every shipped level after 60 s of play: the time one UndoHistory::Undo takes to
// put the level back as it was before the last unscrew (objects, hierarchy, the physics world
// built anew, the connectors' joints made again), measured 0.25 s after that unscrew, with the
// freed parts still falling. In the demolition levels a connector is unscrewed every 10 s of the
// minute before; the drop and escape levels wait (one more move would decide them). The time an
// unscrew spends taking its snapshot is reported as a counter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "game/undo/UndoHistory.h"
#include "testing/GameTestWorld.h"

namespace {

constexpr float PlaySeconds = 60.0f;
constexpr float MoveEverySeconds = 10.0f;  // demolition levels
constexpr float FallSeconds = 0.25f;       // between the unscrew and the undo

std::vector<Game::Structures::Connector*> Connected() {
    std::vector<Game::Structures::Connector*> connected;
    for (const auto& entry : Game::Structures::Structure::I().Connectors()) {
        if (Game::Structures::Connector* connector = entry.Get(); connector && connector->IsConnected())
            connected.push_back(connector);
    }
    return connected;
}

void UndoAfterAMinute(benchmark::State& state, const char* scene, bool demolition) {
    Game::Testing::GameTestWorld world;
    Engine::Random::InitState(11);
    world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(scene);
    world.Step();
    auto* history = world.GetWorld().FindFirst<Game::Undo::UndoHistory>();
    if (!history) {
        state.SkipWithError("the level has no undo history");
        return;
    }
    for (float played = 0.0f; played < PlaySeconds - MoveEverySeconds; played += MoveEverySeconds) {
        world.StepSeconds(MoveEverySeconds);
        if (demolition && Connected().size() > 2)
            Connected().front()->Unscrew(1.0f, 1.0f);
    }
    world.StepSeconds(MoveEverySeconds - FallSeconds);
    double captureSeconds = 0.0;
    for (auto _ : state) {
        const std::vector<Game::Structures::Connector*> connected = Connected();
        if (connected.empty()) {
            state.SkipWithError("no connector left to unscrew");
            return;
        }
        const auto unscrewBegin = std::chrono::steady_clock::now();
        connected.back()->Unscrew(1.0f, 1.0f);
        captureSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - unscrewBegin).count();
        world.StepSeconds(FallSeconds);
        const auto begin = std::chrono::steady_clock::now();
        const bool undone = history->Undo();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        if (!undone) {
            state.SkipWithError(("undo refused: " + history->WhyNot()).c_str());
            return;
        }
    }
    const auto& physics = world.GetWorld().GetSystem<Engine::PhysicsWorld>();
    state.counters["bodies"] = static_cast<double>(physics.BodyCount());
    state.counters["joints"] = static_cast<double>(physics.JointCount());
    state.counters["unscrew_ms"] =
        benchmark::Counter(captureSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}

}  // namespace

#define BOLTFALL_UNDO_BENCH(name, scene, demolition)             \
    BENCHMARK_CAPTURE(UndoAfterAMinute, name, scene, demolition) \
        ->UseManualTime()                                        \
        ->Unit(benchmark::kMillisecond)                          \
        ->Iterations(5)

BOLTFALL_UNDO_BENCH(level1, "scenes/level-1.json", true);
BOLTFALL_UNDO_BENCH(level2, "scenes/level-2.json", true);
BOLTFALL_UNDO_BENCH(level3, "scenes/level-3.json", true);
BOLTFALL_UNDO_BENCH(level4, "scenes/level-4.json", false);
BOLTFALL_UNDO_BENCH(level5, "scenes/level-5.json", false);
BOLTFALL_UNDO_BENCH(level6, "scenes/level-6.json", false);
BOLTFALL_UNDO_BENCH(level7, "scenes/level-7.json", false);
BOLTFALL_UNDO_BENCH(level8, "scenes/level-8.json", false);
BOLTFALL_UNDO_BENCH(level9, "scenes/level-9.json", false);
