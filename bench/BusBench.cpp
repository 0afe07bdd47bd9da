// Event bus publication: cost per listener and heap allocations per publication once subscribed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/events/GameEvents.h"
#include "engine/testing/TestWorld.h"

#include "AllocationCounter.h"

namespace {
using namespace CoreTemplate::Scripts;

/// A listener component like the game's: a member handler on a scene component.
class Listener : public Engine::Component {
public:
    // Both handlers only touch a counter, so the measured time is almost entirely the bus's own
    // dispatch.
    void OnDetached() { ++heard; }
    void OnProgress(DemolishData data) { heard += data.ConnectorsDestroyedCout; }
    std::int64_t heard = 0;
};

// Called after the timing loop, when the iteration count is final. One iteration is one
// publication, so publications times listeners is the number of deliveries.
void ReportPerPublication(benchmark::State& state, std::uint64_t allocationsBefore, std::int64_t listeners) {
    const auto publications = static_cast<double>(state.iterations());
    state.counters["allocs/iter"] = Bench::AllocationsPerIteration(allocationsBefore, state);
    // The rate flag divides the deliveries by the elapsed seconds and the invert flag flips the
    // result into seconds per delivery: 1,000 publications to 100 listeners in 1 ms are 100,000
    // deliveries, shown as 10 ns.
    state.counters["per_listener"] =
        benchmark::Counter(publications * static_cast<double>(listeners),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PublishWithoutPayload(benchmark::State& state) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    const auto count = state.range(0);
    std::vector<Listener*> listeners;
    for (std::int64_t i = 0; i < count; ++i) {
        auto& listener = world.CreateObject("Listener").AddComponent<Listener>();
        StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, &listener, &Listener::OnDetached);
        listeners.push_back(&listener);
    }
    // Anything the bus allocates on its first publication falls before the count is read, so the
    // loop shows the steady state.
    StructureEventBus::Publish(StructureEventType::ConnectorDetached);  // warm

    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    }
    ReportPerPublication(state, before, count);
    // Reading a tally keeps the handlers' work observable to the optimizer. front() needs at least
    // one listener, which the registered arguments guarantee.
    benchmark::DoNotOptimize(listeners.front()->heard);
    // The bus is shared by all runs while the listeners die with this world. Without the clear,
    // the next run would publish to dangling listeners and count more of them than its argument
    // says.
    StructureEventBus::Clear();
}
BENCHMARK(BM_PublishWithoutPayload)->Arg(1)->Arg(10)->Arg(100);

void BM_PublishWithPayload(benchmark::State& state) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    const auto count = state.range(0);
    std::vector<Listener*> listeners;
    for (std::int64_t i = 0; i < count; ++i) {
        auto& listener = world.CreateObject("Listener").AddComponent<Listener>();
        DemolishEventBus::Subscribe(DemolishEventType::DemolishProgressChanged, &listener,
                                    &Listener::OnProgress);
        listeners.push_back(&listener);
    }
    const DemolishData data(0.5f, 10, 1);
    // The same payload object serves the warm-up and the loop, so building it is not timed.
    DemolishEventBus::Publish(DemolishEventType::DemolishProgressChanged, data);

    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        DemolishEventBus::Publish(DemolishEventType::DemolishProgressChanged, data);
    }
    ReportPerPublication(state, before, count);
    benchmark::DoNotOptimize(listeners.front()->heard);
    DemolishEventBus::Clear();
}
BENCHMARK(BM_PublishWithPayload)->Arg(1)->Arg(10)->Arg(100);

// Half the listeners' objects destroyed: the skipped ones still cost a liveness check each.
void BM_PublishWithDestroyedOwners(benchmark::State& state) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    const auto count = state.range(0);
    for (std::int64_t i = 0; i < count; ++i) {
        auto& listener = world.CreateObject("Listener").AddComponent<Listener>();
        StructureEventBus::Subscribe(StructureEventType::ConnectorDetached, &listener, &Listener::OnDetached);
        // Odd indices go, so of 100 subscriptions 50 still have a living owner.
        if (i % 2 == 1)
            Engine::Destroy(listener.Owner());
    }
    // The frame runs before the count is read, which keeps its work out of the figures.
    world.Step();

    const std::uint64_t before = Bench::AllocationCount();
    for (auto _ : state) {
        StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    }
    // The full count is passed, so the per-listener time averages delivered and skipped
    // subscriptions alike.
    ReportPerPublication(state, before, count);
    StructureEventBus::Clear();
}
BENCHMARK(BM_PublishWithDestroyedOwners)->Arg(100);

}  // namespace
