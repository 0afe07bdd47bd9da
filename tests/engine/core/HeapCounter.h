#pragma once

#include <cstdint>

namespace Engine::CoreTests {

/// Heap allocations made through operator new in this process so far. The test executable
/// replaces the global operator new to count them; take the difference around the code under test.
std::uint64_t HeapAllocations();

}  // namespace Engine::CoreTests
