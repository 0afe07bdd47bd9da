#pragma once

#include <cstddef>
#include <map>
#include <type_traits>

#include "engine/core/Event.h"

namespace CoreTemplate::Scripts {

/// A static bus whose events carry one value of type TP, keyed by the values of the enumeration T.
/// One map per pair (T, TP); the rules of EventBus apply (identity by owner and handler, destroyed
/// owners skipped, changes during a publication from the next one, nested publication, no allocation
/// per publication). The payload is copied into every listener call.
template <typename T, typename TP>
class EventBusParam {
    static_assert(std::is_enum_v<T>, "a bus is keyed by an enumeration");

public:
    using Listener = Engine::Delegate<TP>;

    /// Appends `listener` to the listeners of `eventType`.
    static void Subscribe(T eventType, Listener listener) { Events()[eventType].Add(std::move(listener)); }
    /// Subscribes the member function `handler` of `owner` (taking TP or const TP&).
    template <typename Owner, typename Handler>
    requires std::is_member_function_pointer_v<Handler>
    static void Subscribe(T eventType, Owner* owner, Handler handler) {
        Subscribe(eventType, Listener(owner, handler));
    }

    /// Removes every subscription of `type` equal to `listener`; the key stays in the map.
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

    /// Calls the listeners of `type` in subscription order with `param`; no entry, no effect.
    static void Publish(T type, TP param) {
        const auto& events = Events();
        auto it = events.find(type);
        if (it == events.end())
            return;
        const Engine::Event<TP> event = it->second;
        event.Invoke(param);
    }

    /// Removes every listener of every event and empties the map.
    static void Clear() {
        auto& events = Events();
        for (auto& entry : events)
            entry.second.Clear();
        events.clear();
    }

    /// Subscriptions held under `type`, including those whose owner is gone.
    static std::size_t ListenerCount(T type) {
        const auto& events = Events();
        auto it = events.find(type);
        return it == events.end() ? 0 : it->second.Count();
    }

    /// Whether `type` has an entry in the map.
    static bool HasEntry(T type) { return Events().contains(type); }

protected:
    EventBusParam() = default;

private:
    static std::map<T, Engine::Event<TP>>& Events() {
        static std::map<T, Engine::Event<TP>> events;
        return events;
    }
};

}  // namespace CoreTemplate::Scripts
