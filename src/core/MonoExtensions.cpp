/*
 * Delays a callback by wrapping it in a routine owned by the given component.
 */
#include "core/MonoExtensions.h"

namespace CoreTemplate::Scripts {
namespace {

// By-value parameters live in the coroutine frame, so the callback outlasts the call to Invoke.
Engine::Routine DelayedCall(std::function<void()> callback, float delay) {
    co_await Engine::WaitForSeconds{delay};
    if (callback)
        callback();
}

}  // namespace

Engine::RoutineHandle MonoExtensions::Invoke(Engine::Component& component, std::function<void()> callback,
                                             float delay) {
    return component.StartRoutine(DelayedCall(std::move(callback), delay));
}

}  // namespace CoreTemplate::Scripts
