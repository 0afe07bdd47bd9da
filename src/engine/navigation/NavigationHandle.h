#pragma once

#include <cstdint>

namespace Engine {

class NavigationWorld;

/// A navigation component's registration with the navigation world of its owner's world: the
/// world and the serial it had when the component registered. NavigationWorld::Resolve checks both
/// at every use, so a handle whose world is gone (or replaced by a later one at the same address)
/// resolves to nothing.
struct NavigationHandle {
    NavigationWorld* world = nullptr;
    std::uint32_t worldSerial = 0;  // tells a world apart from a later one at the same address

    /// Whether the handle was ever given a world (it may still be stale).
    bool Empty() const { return world == nullptr; }
};

}  // namespace Engine
