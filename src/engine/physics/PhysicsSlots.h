/*
 * Keeps one heap object per slot and hands out handles that stop resolving once their slot is
 * freed. Add takes the slot freed last or appends a new one, and Get accepts a handle only while
 * its generation equals the slot's. Get looks at neither the world nor the serial in the handle,
 * so that check is the caller's.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsHandle.h"

namespace Engine {

/// Entries of one kind, in slots reused with a new generation once freed.
template <typename State>
class PhysicsSlots {
public:
    PhysicsHandle Add(PhysicsWorld& world, std::uint32_t serial) {
        std::uint32_t slot;
        if (!_free.empty()) {
            slot = _free.back();
            _free.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(_states.size());
            _states.emplace_back();
            _generations.push_back(0);
        }
        _states[slot] = std::make_unique<State>();
        return PhysicsHandle{&world, serial, slot, _generations[slot]};
    }
    State* Get(const PhysicsHandle& handle) const {
        if (handle.slot >= _states.size() || _generations[handle.slot] != handle.generation)
            return nullptr;
        return _states[handle.slot].get();
    }
    void Remove(const PhysicsHandle& handle) {
        if (!Get(handle))
            return;
        _states[handle.slot].reset();
        // After the first removal the slot is at 1, so an old handle with generation 0 fails even
        // when the slot is in use again.
        ++_generations[handle.slot];
        _free.push_back(handle.slot);
    }

private:
    // Held by pointer, so a State stays at its address when the vector grows.
    std::vector<std::unique_ptr<State>> _states;
    std::vector<std::uint32_t> _generations;
    std::vector<std::uint32_t> _free;
};

}  // namespace Engine
