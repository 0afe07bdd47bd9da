#pragma once

#include <cstddef>
#include <map>
#include <type_traits>

#include "engine/core/Event.h"

namespace CoreTemplate::Scripts {

/// A static bus of events without payload, keyed by the values of the enumeration T. All code that
/// names the same T shares one map, including the named buses that derive from this one.
///
/// A listener is an Engine::Delegate: its identity is its owner and handler, so a listener built
/// anew for the same owner and member function unsubscribes the earlier one. During a publication,
/// listeners whose owner (a scene object or component) has been destroyed are skipped and stay in
/// the list; subscriptions and unsubscriptions made by a listener take effect from the next
/// publication; a listener may publish again and that publication runs to completion first. An error
/// raised by a listener propagates out of Publish and the listeners after it do not run.
/// Publishing allocates nothing.
///
/// Prefer member-function listeners (`Subscribe(type, this, &Foo::OnBar)`). A lambda listener built as
/// `Engine::Delegate<>(owner, lambda, key)` is identified by owner and key only, so give each lambda of
/// one owner its own key if they are to be unsubscribed separately.
template <typename T>
class EventBus {
    static_assert(std::is_enum_v<T>, "a bus is keyed by an enumeration");

public:
    using Listener = Engine::Delegate<>;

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
    static void Publish(T type) {
        const auto& events = Events();
        auto it = events.find(type);
        if (it == events.end())
            return;
        // A copy shares the listener list, so even a Clear() from a listener leaves this walk intact.
        const Engine::Event<> event = it->second;
        event.Invoke();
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

    /// Whether `type` has an entry in the map (it gains one at its first subscription).
    static bool HasEntry(T type) { return Events().contains(type); }

protected:
    // Only the named buses derive from it; nobody makes one.
    EventBus() = default;

private:
    static std::map<T, Engine::Event<>>& Events() {
        static std::map<T, Engine::Event<>> events;
        return events;
    }
};

}  // namespace CoreTemplate::Scripts
