#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

namespace Engine {

class Component;
struct RoutineState;

/// Resume after this many seconds of game time (follows the time scale); never in the same frame.
struct WaitForSeconds {
    float seconds;
};
/// Resume in the next frame.
struct NextFrame {};
/// Resume once `condition` holds: at once when it already does, otherwise in the first later
/// frame in which it does (checked once per frame, when the routines are resumed).
struct WaitUntil {
    std::function<bool()> condition;
};

/// A step-by-step job that runs across frames: a coroutine that may `co_await WaitForSeconds{s}`,
/// `co_await NextFrame{}`, `co_await WaitUntil{...}` or another Routine (which runs to its end
/// first). Start one with Component::StartRoutine.
/// A routine stopped from inside its own step (by its handle, or by deactivating its own object)
/// runs on to its next co_await and ends there. Destroy() stops it at the end of the frame. Write
/// routines as member or free functions: a coroutine lambda's captures die with the lambda.
class Routine {
public:
    struct promise_type;
    using Handle = Coro::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        Coro::coroutine_handle<> await_suspend(Handle handle) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        Coro::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        Coro::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }

    // Awaiting a routine runs it inside the caller's routine.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    Coro::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// Awaiters for the wait kinds (used through co_await inside a Routine).
struct WaitForSecondsAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) noexcept;
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle handle) noexcept;
    void await_resume() const noexcept {}
};
inline WaitForSecondsAwaiter operator co_await(WaitForSeconds wait) {
    return {wait.seconds};
}
inline NextFrameAwaiter operator co_await(NextFrame) {
    return {};
}
inline WaitUntilAwaiter operator co_await(WaitUntil wait) {
    return {std::move(wait.condition)};
}

/// Identifies a started routine; stopping a finished or unknown routine does nothing.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// State of one started routine (shared by the routines nested inside it).
struct RoutineState {
    enum class Wait : std::int32_t { None, Seconds, Frame, Until };

    std::uint64_t id = 0;
    Routine root;
    const Component* owner = nullptr;
    Ref<Component> ownerRef;
    Coro::coroutine_handle<> leaf;  // the innermost routine, which is resumed next
    Wait wait = Wait::None;
    double wakeTime = 0.0;
    std::int64_t earliestFrame = 0;
    std::function<bool()> until;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

/// Runs the routines of one world: started in order, resumed once per frame in start order.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    /// Resumes every routine whose wait is over; called once per frame after Update.
    void ResumeDue();
    /// Whether the routine is still running (not finished and not stopped).
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const;
    void Clear();

private:
    void Resume(RoutineState& state);
    void Compact();

    std::vector<std::unique_ptr<RoutineState>> _states;
    std::uint64_t _nextId = 1;
    bool _resuming = false;
};

}  // namespace Engine
