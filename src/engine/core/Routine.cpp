#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
constexpr double WakeTolerance = 1e-5;  // seconds
}  // namespace

// Without the self test, a routine assigned to itself would destroy its frame and keep the dead
// handle.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle)
            _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle)
        _handle.destroy();
}

Coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle handle) noexcept {
    promise_type& promise = handle.promise();
    if (promise.continuation) {
        if (promise.state)
            promise.state->leaf = promise.continuation;
        return promise.continuation;
    }
    if (promise.state)
        promise.state->finished = true;
    return Coro::noop_coroutine();
}

Coro::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = _handle.promise();
    child.state = parent.promise().state;
    child.continuation = parent;
    if (child.state)
        child.state->leaf = _handle;
    return _handle;
}

// Rethrows the child's error at the parent's co_await, where it can be caught; uncaught, it climbs
// to the root and Resume logs it.
void Routine::await_resume() {
    if (_handle && _handle.promise().error)
        std::rethrow_exception(_handle.promise().error);
}

void WaitForSecondsAwaiter::await_suspend(Routine::Handle handle) noexcept {
    RoutineState& state = *handle.promise().state;
    state.wait = RoutineState::Wait::Seconds;
    state.wakeTime = Time::GameTime() + seconds;
    // Even a wait of 0 seconds skips the rest of this frame.
    state.earliestFrame = Time::FrameCount() + 1;
    state.leaf = handle;
}

void NextFrameAwaiter::await_suspend(Routine::Handle handle) noexcept {
    RoutineState& state = *handle.promise().state;
    state.wait = RoutineState::Wait::Frame;
    state.earliestFrame = Time::FrameCount() + 1;
    state.leaf = handle;
}

void WaitUntilAwaiter::await_suspend(Routine::Handle handle) noexcept {
    RoutineState& state = *handle.promise().state;
    state.wait = RoutineState::Wait::Until;
    state.until = std::move(condition);
    state.earliestFrame = Time::FrameCount() + 1;
    state.leaf = handle;
}

namespace {
// The text is empty when the owner is gone, as a routine may outlive it until its step ends.
std::string OwnerText(const RoutineState& state) {
    const Component* owner = state.ownerRef.Get();
    return owner ? " on '" + owner->Owner().Path() + "' (" + owner->TypeName() + ")" : std::string();
}
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.Valid())
        return {};
    auto state = std::make_unique<RoutineState>();
    state->id = _nextId++;
    state->owner = &owner;
    state->ownerRef = Ref<Component>(&owner);
    state->root = std::move(routine);
    // The awaiters dereference this pointer, so it must be set before the first resume.
    state->root._handle.promise().state = state.get();
    state->leaf = state->root._handle;
    RoutineState& started = *state;
    _states.push_back(std::move(state));
    Resume(started);
    // The id is copied before Compact, which frees the state if the routine ended in its first
    // step.
    const RoutineHandle handle{started.id};
    if (!_resuming)
        Compact();
    return handle;
}

void RoutineScheduler::Resume(RoutineState& state) {
    state.wait = RoutineState::Wait::None;
    state.until = nullptr;
    // While this is set, Stop only leaves a request and Compact keeps the state, because a frame
    // must not be destroyed while it executes.
    state.running = true;
    state.leaf.resume();
    state.running = false;
    if (state.finished && state.root._handle.promise().error) {
        try {
            std::rethrow_exception(state.root._handle.promise().error);
        } catch (const std::exception& error) {
            Log::Error("Routine" + OwnerText(state) + " stopped by an error: " + error.what());
        } catch (...) {
            Log::Error("Routine" + OwnerText(state) + " stopped by an unknown error");
        }
    }
    if (state.stopRequested)
        state.finished = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& state : _states) {
        if (state->id == handle.id && !state->finished) {
            if (state->running) {
                state->stopRequested = true;
            } else {
                state->finished = true;
            }
        }
    }
    if (!_resuming)
        Compact();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& state : _states) {
        if (state->owner == &owner && !state->finished) {
            if (state->running) {
                state->stopRequested = true;
            } else {
                state->finished = true;
            }
        }
    }
    if (!_resuming)
        Compact();
}

void RoutineScheduler::ResumeDue() {
    // Holds back Compact in Start, Stop and StopAll, so the indices of this walk stay valid.
    _resuming = true;
    const std::int64_t frame = Time::FrameCount();
    const double now = Time::GameTime();
    // Routines started during this walk are appended and wait for the next frame.
    const std::size_t count = _states.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineState& state = *_states[i];
        if (state.finished || state.running)
            continue;
        const Component* owner = state.ownerRef.Get();
        // Losing the owner or its activity ends the routine for good; it is not paused until
        // reactivation.
        if (!owner || !owner->Owner().ActiveInHierarchy()) {
            state.finished = true;
            continue;
        }
        if (frame < state.earliestFrame)
            continue;
        bool due = false;
        switch (state.wait) {
            case RoutineState::Wait::None:
            case RoutineState::Wait::Frame:
                due = true;
                break;
            case RoutineState::Wait::Seconds:
                // Game time sums float frame deltas; 0.02 s frames would otherwise land a hair
                // short of a whole second and cost a frame.
                due = now + WakeTolerance >= state.wakeTime;
                break;
            case RoutineState::Wait::Until:
                due = state.until && state.until();
                break;
        }
        if (due)
            Resume(state);
    }
    _resuming = false;
    Compact();
}

// An empty handle matches nothing, since ids start at 1. A routine stopped within its own step
// still counts until that step ends.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(_states.begin(), _states.end(),
                       [&](const auto& state) { return state->id == handle.id && !state->finished; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(_states.begin(), _states.end(), [](const auto& state) { return !state->finished; }));
}

void RoutineScheduler::Compact() {
    // Destroying a coroutine frame can run destructors that stop other routines; move them out first.
    std::vector<std::unique_ptr<RoutineState>> done;
    for (auto& state : _states) {
        if (state->finished && !state->running)
            done.push_back(std::move(state));
    }
    // The moves left null entries, which must go before the frames are destroyed: a Stop called
    // from a destructor dereferences every entry.
    std::erase(_states, nullptr);
    done.clear();
}

void RoutineScheduler::Clear() {
    for (auto& state : _states)
        state->finished = true;
    Compact();
}

}  // namespace Engine
