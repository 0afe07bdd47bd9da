#pragma once

// Heap allocations of the benchmark process. AllocationCounter.cpp replaces the global
// operator new and delete so that every allocation through them is counted; benchmarks read
// the count before and after their loop and report allocations per iteration as a counter:
//
//   const std::uint64_t before = Bench::AllocationCount();
//   for (auto _ : state) world.Step();
//   state.counters["allocs/iter"] = Bench::AllocationsPerIteration(before, state);

#include <cstdint>

#include <benchmark/benchmark.h>

namespace Bench {

/// Allocations made through the global operator new since the process started.
std::uint64_t AllocationCount();

/// Allocations since `before`, divided by the iterations `state` ran (0 when none ran).
inline double AllocationsPerIteration(std::uint64_t before, const benchmark::State& state) {
    const auto iterations = static_cast<double>(state.iterations());
    return iterations > 0 ? static_cast<double>(AllocationCount() - before) / iterations : 0.0;
}

}  // namespace Bench
