#pragma once

#include <cstdint>

namespace Engine {

class PhysicsWorld;

/// A component's entry in the physics world that simulates it: the world, a slot and the
/// generation the slot had when the entry was made. The world checks it at every use, so a
/// handle whose entry (or world) is gone resolves to nothing.
struct PhysicsHandle {
    PhysicsWorld* world = nullptr;
    std::uint32_t worldSerial = 0;  // tells a world apart from a later one at the same address
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    /// Whether the handle was ever given an entry (it may still be stale).
    bool Empty() const { return world == nullptr; }
};

}  // namespace Engine
