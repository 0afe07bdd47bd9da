// Navigation costs on a level the size of an escape level: a 30 × 30 m ground with walls, two
// raised platforms with ramps and a row of structure parts carved as obstacles.
//   BM_NavBake              baking the whole mesh from the colliders (one iteration = one bake)
//   BM_NavObstacleUpdate    one part moved by more than its threshold, carved again and its tiles
//                           rebuilt until the mesh is up to date
//   BM_NavPathQueries100    100 path queries between points spread over the level
//   BM_NavStepWalking       one physics step of navigation while an agent walks (obstacles checked,
//                           crowd advanced, the object moved): the per-frame cost of an escape level
//   BM_NavEscapeLevel/<n>   the same on the shipped escape level n: the scene loaded with its real
//                           cat, its bolts taken out and the game stepped until the cat walks to its
//                           friend on the mesh; then one physics step of navigation per iteration,
//                           the cat sent back and forth over 2.5 m of the last island. A physics step comes
//                           every 0.02 s, so at 60 frames a second this is at most the cost per frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/actors/GenericActor.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/structures/Connector.h"

namespace {

struct EscapeLevel {
    Engine::Testing::TestWorld world;
    Engine::NavMeshSurface* surface = nullptr;
    std::vector<Engine::NavMeshObstacle*> parts;

    Engine::SceneObject& Box(glm::vec3 position, glm::vec3 size, glm::vec3 degrees = glm::vec3(0.0f)) {
        Engine::SceneObject& object = world.CreateObject("Box");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(degrees);
        object.AddComponent<Engine::BoxCollider>().SetSize(size);
        return object;
    }

    EscapeLevel() {
        Box({0, -0.5f, 0}, {30, 1, 30});
        Box({-5, 1, -4}, {1, 2, 20});
        Box({5, 1, 4}, {1, 2, 20});
        Box({-10, 0.75f, 10}, {6, 1.5f, 6});
        Box({10, 0.75f, -10}, {6, 1.5f, 6});
        Box({-10, 0.4f, 5.5f}, {3, 0.2f, 4}, {20, 0, 0});  // ramps up to the platforms
        Box({10, 0.4f, -5.5f}, {3, 0.2f, 4}, {-20, 0, 0});
        for (int i = 0; i < 8; ++i) {
            Engine::SceneObject& part = Box({-12.0f + 3.0f * static_cast<float>(i), 0.5f, 0}, {1, 1, 2});
            auto& obstacle = part.AddComponent<Engine::NavMeshObstacle>();
            obstacle.carveOnlyStationary = false;
            parts.push_back(&obstacle);
        }
        surface = &world.CreateObject("Surface").AddComponent<Engine::NavMeshSurface>();
        surface->Bake();
    }

    Engine::NavigationWorld& Navigation() { return world.GetWorld().GetSystem<Engine::NavigationWorld>(); }
};

void BM_NavBake(benchmark::State& state) {
    EscapeLevel level;
    for (auto _ : state)
        benchmark::DoNotOptimize(level.surface->Bake());
    state.counters["tiles"] = level.Navigation().TileCount();
    state.counters["polygons"] = level.Navigation().PolygonCount();
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavObstacleUpdate(benchmark::State& state) {
    EscapeLevel level;
    Engine::Transform& part = level.parts[3]->GetTransform();
    const glm::vec3 home = part.Position();
    const std::int64_t before = level.Navigation().TileBuildCount();
    bool away = false;
    for (auto _ : state) {
        away = !away;
        part.SetPosition(home + glm::vec3(0, 0, away ? 0.5f : 0.0f));
        level.Navigation().FixedStep(0.02f);
    }
    state.counters["tiles/update"] =
        benchmark::Counter(static_cast<double>(level.Navigation().TileBuildCount() - before) /
                           static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavObstacleUpdate)->Unit(benchmark::kMicrosecond);

void BM_NavPathQueries100(benchmark::State& state) {
    EscapeLevel level;
    std::vector<glm::vec3> points;
    for (int i = 0; i < 10; ++i)
        points.push_back({-13.0f + 2.9f * static_cast<float>(i), 0, (i % 2 ? 12.0f : -12.0f)});
    Engine::NavMeshPath path;
    int complete = 0;
    for (auto _ : state) {
        for (const glm::vec3& from : points) {
            for (const glm::vec3& to : points) {
                Engine::NavMesh::CalculatePath(from, to, path);
                complete += path.Status() == Engine::NavMeshPathStatus::PathComplete;
            }
        }
    }
    state.counters["complete"] =
        benchmark::Counter(static_cast<double>(complete) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavPathQueries100)->Unit(benchmark::kMicrosecond);

void BM_NavStepWalking(benchmark::State& state) {
    EscapeLevel level;
    Engine::SceneObject& cat = level.world.CreateObject("Walker");
    cat.GetTransform().SetPosition({-13, 0, -13});
    auto& agent = cat.AddComponent<Engine::NavMeshAgent>();
    const glm::vec3 ends[2] = {{13, 0, 13}, {-13, 0, -13}};
    int leg = 0;
    int legs = 0;
    agent.SetDestination(ends[leg]);
    for (auto _ : state) {
        level.Navigation().FixedStep(0.02f);
        if (agent.HasArrived()) {
            agent.SetDestination(ends[leg ^= 1]);
            ++legs;
        }
    }
    // Walks finished per 1,000 steps (20 s): shows the agent really walks the level.
    state.counters["walks/1000 steps"] =
        benchmark::Counter(1000.0 * legs / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_NavStepWalking)->Unit(benchmark::kMicrosecond);

void BM_NavEscapeLevel(benchmark::State& state) {
    Engine::Testing::TestWorld world;
    const std::string scene = "scenes/level-" + std::to_string(state.range(0)) + ".json";
    world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(scene);
    world.Step();
    // Every bolt out at once, as a player freeing the whole way would.
    for (Game::Structures::Connector* connector : world.GetWorld().FindAll<Game::Structures::Connector>())
        connector->Unscrew(1.0f, 1.0f);
    auto* escape = world.GetWorld().FindFirst<Game::Scenarios::EscapeScenario>();
    Engine::NavMeshAgent* agent = escape ? escape->SubjectAgent() : nullptr;
    for (int frame = 0; frame < 60 * 60 && agent && !escape->AgentSent(); ++frame)
        world.Step();
    if (!agent || !escape->AgentSent()) {
        state.SkipWithError((scene + ": the cat never set off for its friend").c_str());
        return;
    }
    // The friend stands near the foot of the last ramp: the cat walks between it and a point of the
    // same island 2.5 m back towards the ramp.
    const glm::vec3 friendAt = escape->Target()->GetTransform().Position();
    Engine::NavMeshHit back;
    if (!Engine::NavMesh::SamplePosition(friendAt - glm::vec3(2.5f, 0.0f, 0.0f), 1.0f, back)) {
        state.SkipWithError((scene + ": no mesh behind the friend").c_str());
        return;
    }
    const glm::vec3 ends[2] = {friendAt, back.position};
    Engine::NavigationWorld& navigation = world.GetWorld().GetSystem<Engine::NavigationWorld>();
    int leg = 0;
    int legs = 0;
    agent->stoppingDistance = 0.2f;
    agent->SetDestination(ends[leg]);
    for (auto _ : state) {
        navigation.FixedStep(0.02f);
        // Turned round at each end (stopping 0.2 m short of it, not the level's 1.3 m).
        if (agent->HasArrived()) {
            agent->SetDestination(ends[leg ^= 1]);
            ++legs;
        }
    }
    state.counters["walks/1000 steps"] =
        benchmark::Counter(1000.0 * legs / static_cast<double>(state.iterations()));
    state.counters["span m"] = glm::distance(ends[0], ends[1]);
    state.counters["tiles"] = navigation.TileCount();
    state.counters["polygons"] = navigation.PolygonCount();
}
BENCHMARK(BM_NavEscapeLevel)->DenseRange(7, 9)->Unit(benchmark::kMicrosecond);

}  // namespace
