#pragma once

#include "core/events/KeyedBus.h"

namespace CoreTemplate::Scripts {

/// A static bus whose events carry one value of type TP, keyed by the values of the enumeration T.
/// One map per pair (T, TP); the rules of EventBus apply (identity by owner and handler, destroyed
/// owners skipped, changes during a publication from the next one, nested publication, no allocation
/// per publication). The payload is copied into every listener call.
template <typename T, typename TP>
class EventBusParam : public KeyedBus<T, TP> {
protected:
    EventBusParam() = default;
};

}  // namespace CoreTemplate::Scripts
