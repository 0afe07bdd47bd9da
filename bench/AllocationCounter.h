#pragma once

// Heap allocations of the benchmark process. The benchmark executable links the tests' counting
// operator new and delete (tests/engine/core/HeapCounter.cpp); benchmarks read
// the count before and after their loop and report allocations per iteration as a counter:
//
//   const std::uint64_t before = Bench::AllocationCount();
//   for (auto _ : state) world.Step();
//   state.counters["allocs/iter"] = Bench::AllocationsPerIteration(before, state);

#include <cstdint>

#include <benchmark/benchmark.h>

#include "engine/core/HeapCounter.h"

namespace Bench {

/// Allocations made through the global operator new since the process started.
inline std::uint64_t AllocationCount() {
    return Engine::CoreTests::HeapAllocations();
}

/// Allocations since `before`, divided by the iterations `state` ran (0 when none ran).
inline double AllocationsPerIteration(std::uint64_t before, const benchmark::State& state) {
    const auto iterations = static_cast<double>(state.iterations());
    return iterations > 0 ? static_cast<double>(AllocationCount() - before) / iterations : 0.0;
}

}  // namespace Bench
