#pragma once

#include "core/events/KeyedBus.h"

namespace CoreTemplate::Scripts {

/// A static bus of events without payload, keyed by the values of the enumeration T. All code that
/// names the same T shares one map, including the named buses that derive from this one.
///
/// A listener is an Engine::Delegate: its identity is its owner and handler, so a listener built
/// anew for the same owner and member function unsubscribes the earlier one. During a publication,
/// listeners whose owner (a scene object or component) has been destroyed are skipped; a later
/// subscription drops them from the list; subscriptions and unsubscriptions made by a listener take effect
/// from the next publication; a listener may publish again and that publication runs to completion first. An
/// error raised by a listener propagates out of Publish and the listeners after it do not run. Publishing
/// allocates nothing.
///
/// Prefer member-function listeners (`Subscribe(type, this, &Foo::OnBar)`). A lambda listener built as
/// `Engine::Delegate<>(owner, lambda, key)` is identified by owner and key, so a listener built anew
/// with both unsubscribes it; one built as `Engine::Delegate<>(owner, lambda)` has an identity of its
/// own: keep it (or a copy) to unsubscribe it.
template <typename T>
class EventBus : public KeyedBus<T> {
protected:
    // Only the named buses derive from it; nobody makes one.
    EventBus() = default;
};

}  // namespace CoreTemplate::Scripts
