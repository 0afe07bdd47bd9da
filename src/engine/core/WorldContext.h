#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Engine {

/// State that belongs to a world rather than to the process: the event buses, the services, the
/// singletons, the clocks, the random streams, the data directory and the SDK backends that a
/// level talks to. Each kind of state is one slot, made on first use and keyed by a tag type.
///
/// A world made the usual way shares the process's context, so one running game behaves as if
/// these were plain statics; an isolated world (World::Isolated) owns a context of its own, so a
/// copy of a level can run beside the game on screen without reaching anything of it. Code finds
/// the context of the world running now (being stepped, or entered with World::Scope) through
/// Active(); with no world at all it is the process's. Main thread only.
class WorldContext {
public:
    WorldContext() = default;
    /// Slots go newest first, each while the ones made before it still exist.
    ~WorldContext();
    WorldContext(const WorldContext&) = delete;
    WorldContext& operator=(const WorldContext&) = delete;

    /// The value in the slot of `Tag`, default-made on first use.
    template <typename T, typename Tag = T>
    T& Get() {
        const std::size_t slot = SlotOf<Tag>();
        if (slot < _slots.size() && _slots[slot])
            return *static_cast<T*>(_slots[slot].get());
        return Make<T>(slot);
    }

    /// The value in the slot of `Tag`, or nullptr when it has not been made.
    template <typename T, typename Tag = T>
    T* Find() const {
        const std::size_t slot = SlotOf<Tag>();
        return slot < _slots.size() ? static_cast<T*>(_slots[slot].get()) : nullptr;
    }

    /// Whether this is the process's context.
    bool IsProcess() const { return this == &Process(); }

    /// The context of the world running now (World::Current()), or the process's when no world
    /// exists.
    static WorldContext& Active();
    /// The context of every world that is not isolated, and of code that runs with no world.
    static WorldContext& Process();

private:
    static std::size_t NextSlot();
    template <typename Tag>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
    template <typename T>
    T& Make(std::size_t slot) {
        if (_slots.size() <= slot)
            _slots.resize(slot + 1);
        auto value = std::make_shared<T>();
        T& ref = *value;
        _slots[slot] = std::move(value);
        _made.push_back(slot);
        return ref;
    }

    std::vector<std::shared_ptr<void>> _slots;  // by slot number
    std::vector<std::size_t> _made;             // slot numbers, oldest first
};

/// A variable whose value belongs to the world running now: `WorldLocal<Foo>::Get()` is the
/// active world's Foo. For the process's context it is a plain function-local static, so a game
/// that never makes an isolated world keeps exactly the lifetime (and exit order) of a static.
/// `Tag` tells apart two variables of one type.
template <typename T, typename Tag = T>
class WorldLocal {
public:
    WorldLocal() = delete;

    static T& Get() {
        WorldContext& active = WorldContext::Active();
        if (active.IsProcess()) {
            static T processValue;
            return processValue;
        }
        return active.Get<T, Tag>();
    }
};

}  // namespace Engine
