#include "engine/core/WorldContext.h"

#include <atomic>

#include "engine/core/World.h"

namespace Engine {

WorldContext::~WorldContext() {
    // One at a time from the newest, so a value whose destructor reaches an older one (a store
    // that flushes into the data directory) still finds it.
    while (!_made.empty()) {
        const std::size_t slot = _made.back();
        std::shared_ptr<void> value = std::move(_slots[slot]);
        _made.pop_back();
        value.reset();
    }
}

std::size_t WorldContext::NextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

WorldContext& WorldContext::Process() {
    static WorldContext context;
    return context;
}

WorldContext& WorldContext::Active() {
    return World::HasCurrent() ? World::Current().Context() : Process();
}

}  // namespace Engine
