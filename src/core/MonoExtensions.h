#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace CoreTemplate::Scripts {

/// Conveniences on components.
class MonoExtensions {
public:
    MonoExtensions() = delete;

    /// Calls `callback` once after `delay` seconds of game time (follows the time scale; 0 means the
    /// next frame at the earliest), as a routine of `component`: if the component's object is
    /// deactivated or destroyed first, the callback is never called. Returns at once.
    static Engine::RoutineHandle Invoke(Engine::Component& component, std::function<void()> callback,
                                        float delay);
};

}  // namespace CoreTemplate::Scripts
