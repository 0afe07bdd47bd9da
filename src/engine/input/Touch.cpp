#include "engine/input/Touch.h"

#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/SimulatedTouch.h"

namespace Engine {
namespace {

// Spreads below this many pixels cannot be divided by: the fingers sit on one point.
constexpr float MinimumSpread = 1e-3f;
// Per-frame ages are sums of float deltas; a press of exactly the tap time must still tap.
constexpr float TapTimeTolerance = 1e-4f;

}  // namespace

// The reserved sizes only avoid early reallocations; they are not limits. The scaling factor is
// set here so that it is usable before the first BeginFrame.
Touch::Touch(World& /*world*/) : _simulated(std::make_unique<SimulatedTouch>(*this)) {
    _fingers.reserve(10);
    _lifted.reserve(10);
    _reports.reserve(32);
    _applying.reserve(32);
    _downIndices.reserve(10);
    UpdateScalingFactor();
}

// Defined here because destroying the unique_ptr needs the complete SimulatedTouch type, which the
// header only forward-declares.
Touch::~Touch() = default;

Touch& Touch::Get() {
    return World::Current().GetSystem<Touch>();
}

const Finger* Touch::FindFinger(std::int32_t index) const {
    for (const Finger& finger : _fingers) {
        if (finger._index == index)
            return &finger;
    }
    return nullptr;
}

// Each spread is measured about its own frame's centre, so moving all fingers together leaves the
// ratio at 1. Two fingers going from 100 to 200 pixels apart have spreads of 50 and 100, which
// gives 0.5.
float Touch::PinchRatio(std::span<const Finger> fingers) {
    if (fingers.size() < 2)
        return 1.0f;
    const glm::vec2 lastCenter = LastScreenCenter(fingers);
    const glm::vec2 center = ScreenCenter(fingers);
    float lastSpread = 0.0f;
    float spread = 0.0f;
    for (const Finger& finger : fingers) {
        lastSpread += glm::distance(finger._lastScreenPosition, lastCenter);
        spread += glm::distance(finger._screenPosition, center);
    }
    const float count = static_cast<float>(fingers.size());
    lastSpread /= count;
    spread /= count;
    // Both spreads are tested: a tiny current one would blow up the division, and a tiny previous
    // one would give a ratio near 0.
    if (lastSpread <= MinimumSpread || spread <= MinimumSpread)
        return 1.0f;
    return lastSpread / spread;
}

glm::vec2 Touch::ScreenCenter(std::span<const Finger> fingers) {
    if (fingers.empty())
        return glm::vec2(0.0f);
    glm::vec2 sum(0.0f);
    for (const Finger& finger : fingers)
        sum += finger._screenPosition;
    return sum / static_cast<float>(fingers.size());
}

glm::vec2 Touch::LastScreenCenter(std::span<const Finger> fingers) {
    if (fingers.empty())
        return glm::vec2(0.0f);
    glm::vec2 sum(0.0f);
    for (const Finger& finger : fingers)
        sum += finger._lastScreenPosition;
    return sum / static_cast<float>(fingers.size());
}

float Touch::TwistDegrees(std::span<const Finger> fingers) {
    if (fingers.size() < 2)
        return 0.0f;
    const glm::vec2 lastCenter = LastScreenCenter(fingers);
    const glm::vec2 center = ScreenCenter(fingers);
    float total = 0.0f;
    int counted = 0;
    for (const Finger& finger : fingers) {
        const glm::vec2 from = finger._lastScreenPosition - lastCenter;
        const glm::vec2 to = finger._screenPosition - center;
        // A finger on the centre has no direction to turn from.
        if (glm::length(from) <= MinimumSpread || glm::length(to) <= MinimumSpread)
            continue;
        // The cross and dot products give atan2 a signed angle between -180 and 180 degrees. A
        // finger going from (10, 0) to (0, 10) about the centre has cross 100 and dot 0, hence
        // +90.
        const float cross = from.x * to.y - from.y * to.x;
        total += std::atan2(cross, glm::dot(from, to));
        ++counted;
    }
    // Divides by the fingers that had a direction, not by all of them, so one resting on the
    // centre does not dilute the turn.
    return counted == 0 ? 0.0f : glm::degrees(total / static_cast<float>(counted));
}

glm::vec2 Touch::ScaledDelta(std::span<const Finger> fingers) {
    if (fingers.empty())
        return glm::vec2(0.0f);
    glm::vec2 sum(0.0f);
    for (const Finger& finger : fingers)
        sum += finger.ScaledDelta();
    return sum / static_cast<float>(fingers.size());
}

// One listener that fails must not keep the others from hearing a finger go up: a controller
// that misses the lift would stay grabbed for good.
void Touch::LogListenerError(const std::exception& error) {
    Log::Error(std::string("A touch listener failed: ") + error.what());
}

WorldRay Touch::ScreenRay(const Camera* camera, glm::vec2 screenPosition) const {
    // Tests may aim rays through a function of their own; the game uses the cameras.
    if (_screenRay)
        return _screenRay(camera, screenPosition);
    return Camera::ScreenRay(camera, screenPosition);
}

glm::vec2 Touch::ClampToScreen(glm::vec2 position) {
    glm::vec2 screen(ReferenceScreenHeight * 9.0f / 16.0f, ReferenceScreenHeight);
    if (Application::HasCurrent()) {
        const Platform& platform = Application::Current().GetPlatform();
        screen = glm::vec2(static_cast<float>(platform.Width()), static_cast<float>(platform.Height()));
    }
    glm::vec2 clamped;
    for (int axis = 0; axis < 2; ++axis) {
        const float extent = std::max(screen[axis], 1.0f);
        // A value that is not finite is left for the input phase, which drops the report.
        clamped[axis] = std::isfinite(position[axis]) ? std::clamp(position[axis], -MaxScreensBeyond * extent,
                                                                   (1.0f + MaxScreensBeyond) * extent)
                                                      : position[axis];
    }
    return clamped;
}

void Touch::ReportDown(TouchSource source, std::int64_t id, glm::vec2 position, std::int32_t preferredIndex) {
    _reports.push_back({Phase::Down, source, id, ClampToScreen(position), preferredIndex});
}

void Touch::ReportMove(TouchSource source, std::int64_t id, glm::vec2 position) {
    _reports.push_back({Phase::Move, source, id, ClampToScreen(position), -1});
}

// The position is a finite placeholder that Apply does not use for a lift.
void Touch::ReportUp(TouchSource source, std::int64_t id) {
    _reports.push_back({Phase::Up, source, id, glm::vec2(0.0f), -1});
}

// Being queued like any other report, this also lifts contacts whose down was queued earlier in
// the same frame, while a down queued after it stays.
void Touch::ReportAllUp(TouchSource source) {
    _reports.push_back({Phase::AllUp, source, 0, glm::vec2(0.0f), -1});
}

// A screen 960 pixels tall gives 2, so 10 screen pixels count as 20 scaled ones. Without an
// application the factor is 1, and a height of 0 also gives 1 instead of a division by zero.
void Touch::UpdateScalingFactor() {
    float height = ReferenceScreenHeight;
    if (Application::HasCurrent())
        height = static_cast<float>(Application::Current().GetPlatform().Height());
    _scalingFactor = height > 0.0f ? ReferenceScreenHeight / height : 1.0f;
}

void Touch::BeginFrame() {
    const float delta = Time::UnscaledDeltaTime();
    UpdateScalingFactor();

    // Last frame's lifts have been reported; this frame starts from where every finger stood.
    _lifted.clear();
    // Indices are kept rather than pointers, because later reports in the same frame may grow or
    // erase from _fingers.
    _downIndices.clear();
    for (Finger& finger : _fingers) {
        // Must happen before the reports are applied: several moves in one frame then add up to a
        // single delta from the previous frame's position.
        finger._lastScreenPosition = finger._screenPosition;
        finger._age += delta;
        finger._down = false;
        finger._scalingFactor = _scalingFactor;
    }

    // Handlers may report more (a script feeding the next frame); those wait for the next frame.
    std::swap(_reports, _applying);
    for (const Report& report : _applying)
        Apply(report);
    _applying.clear();

    // A finger may have gone down and up within this frame, so the lookup covers _lifted too; such
    // a finger gets its down and up events but no update.
    for (std::int32_t index : _downIndices) {
        const Finger* finger = FindThisFrame(index);
        if (finger && !finger->Emulated() && !finger->Held())
            OnFingerDown.InvokeEach(LogListenerError, *finger);
    }
    for (const Finger& finger : _fingers) {
        if (!finger.Emulated() && !finger.Held())
            OnFingerUpdate.InvokeEach(LogListenerError, finger);
    }
    for (const Finger& finger : _lifted) {
        if (finger.Emulated() || finger.Held())
            continue;
        OnFingerUp.InvokeEach(LogListenerError, finger);
        if (finger._tap)
            OnFingerTap.InvokeEach(LogListenerError, finger);
    }
    // Held fingers are left out of the gesture, while emulated ones stay in. The filtered copy is
    // made only when some finger is held; otherwise listeners get _fingers itself.
    const bool anyHeld =
        std::any_of(_fingers.begin(), _fingers.end(), [](const Finger& f) { return f.Held(); });
    if (!anyHeld) {
        if (!_fingers.empty())
            OnGesture.InvokeEach(LogListenerError, _fingers);
        return;
    }
    _gestureFingers.clear();
    std::copy_if(_fingers.begin(), _fingers.end(), std::back_inserter(_gestureFingers),
                 [](const Finger& f) { return !f.Held(); });
    if (!_gestureFingers.empty())
        OnGesture.InvokeEach(LogListenerError, _gestureFingers);
}

void Touch::Apply(const Report& report) {
    // A position that is not a number of pixels would poison every measure taken from the finger.
    const bool placed = std::isfinite(report.position.x) && std::isfinite(report.position.y);
    if ((report.phase == Phase::Down || report.phase == Phase::Move) && !placed)
        return;
    switch (report.phase) {
        case Phase::Down: {
            // A repeated down for a contact already on the screen counts as a move, so one contact
            // never owns two fingers.
            if (Finger* finger = FindContact(report.source, report.id)) {
                Track(*finger, report.position);
                return;
            }
            Finger finger(FreeIndex(report.preferredIndex), report.position, _scalingFactor);
            finger._down = true;
            finger._source = report.source;
            finger._sourceId = report.id;
            // The flag is copied at touch-down, so changing the screen hold later does not affect
            // this finger.
            finger._held = _screenHeld;
            _fingers.push_back(finger);
            _downIndices.push_back(finger._index);
            return;
        }
        case Phase::Move:
            if (Finger* finger = FindContact(report.source, report.id))
                Track(*finger, report.position);
            return;
        case Phase::Up:
            for (std::size_t i = 0; i < _fingers.size(); ++i) {
                if (_fingers[i]._source == report.source && _fingers[i]._sourceId == report.id) {
                    Lift(i);
                    return;
                }
            }
            return;
        case Phase::AllUp:
            // Runs backwards because Lift erases the entry, which would shift the following
            // fingers and make a forward loop skip one.
            for (std::size_t i = _fingers.size(); i-- > 0;) {
                if (_fingers[i]._source == report.source)
                    Lift(i);
            }
            return;
    }
}

// Copies the finger before erasing it, since the erase overwrites or destroys its slot. The
// remaining fingers keep their touch-down order.
void Touch::Lift(std::size_t fingerPosition) {
    Finger finger = _fingers[fingerPosition];
    _fingers.erase(_fingers.begin() + static_cast<std::ptrdiff_t>(fingerPosition));
    finger._up = true;
    // The age already includes this frame's delta, added at the start of BeginFrame. Held fingers
    // can be marked as taps here too, but BeginFrame raises no events for them.
    finger._tap = !finger.Emulated() && !finger._swiped && finger._age <= _tapSeconds + TapTimeTolerance;
    _lifted.push_back(finger);
}

// Matches source and id together, because two backends may use the same id for different contacts.
Finger* Touch::FindContact(TouchSource source, std::int64_t id) {
    for (Finger& finger : _fingers) {
        if (finger._source == source && finger._sourceId == id)
            return &finger;
    }
    return nullptr;
}

std::int32_t Touch::FreeIndex(std::int32_t preferred) const {
    // Indices of fingers lifted this frame stay taken until the frame is over, so every event
    // of one frame names one finger by one index.
    auto taken = [this](std::int32_t index) {
        auto uses = [index](const Finger& finger) { return finger._index == index; };
        return std::any_of(_fingers.begin(), _fingers.end(), uses) ||
               std::any_of(_lifted.begin(), _lifted.end(), uses);
    };
    // A negative preference means none. Otherwise the lowest free index is used: with 0 and 2 on
    // the screen and 1 lifted this frame, the next finger gets 3.
    if (preferred >= 0 && !taken(preferred))
        return preferred;
    std::int32_t index = 0;
    while (taken(index))
        ++index;
    return index;
}

void Touch::Track(Finger& finger, glm::vec2 position) {
    finger._screenPosition = position;
    // Distance is taken from the start point, not along the path, and the mark is not cleared when
    // the finger returns. With a factor of 2 and the default limit of 30, straying 15 pixels may
    // still tap, but 16 pixels (32 scaled) may not.
    if (glm::distance(position, finger._startScreenPosition) * _scalingFactor > _tapScaledDistance) {
        finger._swiped = true;
    }
}

// An index matches at most one finger across both lists, because FreeIndex also avoids the indices
// of fingers lifted this frame.
const Finger* Touch::FindThisFrame(std::int32_t index) const {
    for (const Finger& finger : _fingers) {
        if (finger._index == index)
            return &finger;
    }
    for (const Finger& finger : _lifted) {
        if (finger._index == index)
            return &finger;
    }
    return nullptr;
}

}  // namespace Engine
