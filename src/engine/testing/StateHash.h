#pragma once

// Hashes that pin a run's outcome bit for bit: determinism tests compare two runs, or one run
// with a value fixed in the test.

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {
class World;
}  // namespace Engine

namespace Engine::Testing {

/// FNV-1a over the exact bits of the floats added, in the order added.
class StateHasher {
public:
    StateHasher& Add(float value);
    StateHasher& Add(const glm::vec3& value);
    /// x, y, z, then w.
    StateHasher& Add(const glm::quat& value);
    std::uint64_t Value() const { return _hash; }

private:
    std::uint64_t _hash = 1469598103934665603ull;
};

/// Every object's world position, rotation and lossy scale, in query order with inactive objects
/// included: two runs that end in the same state give the same value.
std::uint64_t StateHash(const World& world);

}  // namespace Engine::Testing
