// Engine core: the cost of a frame's routine resumption and of an idle frame.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace {

using Engine::Testing::TestWorld;

constexpr float Frame = 1.0f / 60.0f;

// Holds routines that only ever wait for the next frame.
class RoutineHost : public Engine::Component {
public:
    std::int64_t resumed = 0;
    Engine::Routine Spin() {
        for (;;) {
            co_await Engine::NextFrame{};
            ++resumed;
        }
    }
};

// A component with every frame callback present and doing nothing.
class IdleBehaviour : public Engine::Component {
protected:
    void FixedUpdate() override {}
    void Update() override {}
    void LateUpdate() override {}
};

// One frame that resumes `routines` routines waiting on NextFrame (the frame itself is empty
// otherwise, so the figure is the routine cost plus a near-constant frame overhead).
void BM_ResumeNextFrameRoutines(benchmark::State& state) {
    const auto routines = static_cast<int>(state.range(0));
    TestWorld world;
    auto& host = world.CreateObject("Host").AddComponent<RoutineHost>();
    for (int i = 0; i < routines; ++i)
        host.StartRoutine(host.Spin());
    world.Step(10, Frame);  // settle lists and capacities

    const std::uint64_t before = Bench::AllocationCount();
    const std::int64_t resumedBefore = host.resumed;
    for (auto _ : state)
        world.Step(1, Frame);
    state.counters["allocs/frame"] = Bench::AllocationsPerIteration(before, state);
    state.counters["resumed/frame"] =
        static_cast<double>(host.resumed - resumedBefore) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * routines);
}
BENCHMARK(BM_ResumeNextFrameRoutines)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame of a scene holding `count` objects with one idle component each, in a shallow
// hierarchy (ten roots of `count / 10` children).
void BM_EmptyFrameIdleComponents(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    TestWorld world;
    Engine::Transform* root = nullptr;
    for (int i = 0; i < count; ++i) {
        if (i % std::max(1, count / 10) == 0)
            root = &world.CreateObject("Root").GetTransform();
        world.CreateObject("Idle", root).AddComponent<IdleBehaviour>();
    }
    world.Step(10, Frame);

    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state)
        world.Step(1, Frame);
    state.counters["allocs/frame"] = Bench::AllocationsPerIteration(before, state);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EmptyFrameIdleComponents)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One object with one component made and destroyed again. "allocs/creation" counts the heap
// allocations of CreateObject and AddComponent alone (the object, its transform, its component
// and what the engine adds per object); "allocs/cycle" includes the destruction.
void BM_CreateObjectWithComponent(benchmark::State& state) {
    TestWorld world;
    Engine::World& engine = world.GetWorld();
    for (int i = 0; i < 100; ++i)  // grow the scene's root list and the update list once
        engine.DestroyImmediate(world.CreateObject("Warm"));
    world.CreateObject("Warm").AddComponent<IdleBehaviour>();

    std::uint64_t creating = 0;
    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        const std::uint64_t start = Bench::AllocationCount();
        Engine::SceneObject& object = world.CreateObject("Part");
        object.AddComponent<IdleBehaviour>();
        creating += Bench::AllocationCount() - start;
        engine.DestroyImmediate(object);
    }
    state.counters["allocs/cycle"] = Bench::AllocationsPerIteration(before, state);
    state.counters["allocs/creation"] =
        static_cast<double>(creating) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_CreateObjectWithComponent)->Unit(benchmark::kMicrosecond);

}  // namespace
