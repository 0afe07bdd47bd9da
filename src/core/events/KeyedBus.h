#pragma once

#include <cstddef>
#include <map>
#include <type_traits>

#include "engine/core/Event.h"
#include "engine/core/WorldContext.h"

namespace CoreTemplate::Scripts {

/// The static map behind both bus kinds: one multicast event per value of the enumeration T, whose
/// listeners take `Payload...` (nothing for EventBus, one value for EventBusParam). All code that
/// names the same T and payload shares one map per world context (Engine::WorldContext): the game's
/// worlds share one, an isolated world has its own. The rules are those documented on EventBus.
template <typename T, typename... Payload>
class KeyedBus {
    static_assert(std::is_enum_v<T>, "a bus is keyed by an enumeration");

public:
    using Listener = Engine::Delegate<Payload...>;

    /// Appends `listener` to the listeners of `eventType`; subscribing twice means two calls per publication.
    static void Subscribe(T eventType, Listener listener) { Events()[eventType].Add(std::move(listener)); }
    /// Subscribes the member function `handler` of `owner`.
    template <typename Owner, typename Handler>
    requires std::is_member_function_pointer_v<Handler>
    static void Subscribe(T eventType, Owner* owner, Handler handler) {
        Subscribe(eventType, Listener(owner, handler));
    }

    /// Removes every subscription of `type` equal to `listener` (same owner and handler). The key
    /// stays in the map even when no listener is left.
    static void Unsubscribe(T type, const Listener& listener) {
        auto& events = Events();
        if (auto it = events.find(type); it != events.end())
            it->second.RemoveAll(listener);
    }
    template <typename Owner, typename Handler>
    requires std::is_member_function_pointer_v<Handler>
    static void Unsubscribe(T type, Owner* owner, Handler handler) {
        Unsubscribe(type, Listener(owner, handler));
    }

    /// Calls the listeners of `type` in subscription order; an event nobody subscribed to is dropped.
    static void Publish(T type, Payload... payload) {
        const auto& events = Events();
        auto it = events.find(type);
        if (it == events.end())
            return;
        // A copy shares the listener list, so even a Clear() from a listener leaves this walk intact.
        const Engine::Event<Payload...> event = it->second;
        event.Invoke(payload...);
    }

    /// Removes every listener of every event and empties the map.
    static void Clear() {
        auto& events = Events();
        for (auto& entry : events)
            entry.second.Clear();
        events.clear();
    }

    /// Subscriptions held under `type`, including those whose owner is gone and not yet dropped.
    static std::size_t ListenerCount(T type) {
        const auto& events = Events();
        auto it = events.find(type);
        return it == events.end() ? 0 : it->second.Count();
    }

    /// Whether `type` has an entry in the map (it gains one at its first subscription).
    static bool HasEntry(T type) { return Events().contains(type); }

protected:
    // Only the bus kinds derive from it; nobody makes one.
    KeyedBus() = default;

private:
    // The map of the world running now: an isolated world (a copy of a level) has buses of its
    // own, so nothing it publishes reaches the game's listeners, nor the reverse.
    static std::map<T, Engine::Event<Payload...>>& Events() {
        return Engine::WorldLocal<std::map<T, Engine::Event<Payload...>>, KeyedBus>::Get();
    }
};

}  // namespace CoreTemplate::Scripts
