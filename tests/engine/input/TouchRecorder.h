/*
 * Turns touch events into short text lines such as "down 0" or "gesture 2", where a finger line
 * ends in the finger's index and a gesture line in the number of fingers. The constructor
 * subscribes and the destructor unsubscribes, so recording lasts as long as the object. A test
 * steps its world, then compares what Take() returns, in the order the events fired.
 */
#pragma once

// Records what the touch system reports, one short line per event, for tests to compare.

#include <sstream>
#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace Engine::Testing {

class TouchRecorder {
public:
    explicit TouchRecorder(Touch& touch) : _touch(touch) {
        touch.OnFingerDown.Add(this, [this](const Finger& finger) { Record("down", finger); });
        touch.OnFingerUpdate.Add(this, [this](const Finger& finger) { Record("update", finger); });
        touch.OnFingerUp.Add(this, [this](const Finger& finger) { Record("up", finger); });
        touch.OnFingerTap.Add(this, [this](const Finger& finger) { Record("tap", finger); });
        touch.OnGesture.Add(this, [this](const std::vector<Finger>& fingers) {
            events.push_back("gesture " + std::to_string(fingers.size()));
            lastPinchRatio = Touch::PinchRatio(fingers);
            lastTwist = Touch::TwistDegrees(fingers);
        });
    }
    // The handlers capture this, so they must be removed before the recorder dies; the Touch has
    // to outlive it.
    ~TouchRecorder() {
        _touch.OnFingerDown.RemoveOwner(this);
        _touch.OnFingerUpdate.RemoveOwner(this);
        _touch.OnFingerUp.RemoveOwner(this);
        _touch.OnFingerTap.RemoveOwner(this);
        _touch.OnGesture.RemoveOwner(this);
    }
    TouchRecorder(const TouchRecorder&) = delete;
    TouchRecorder& operator=(const TouchRecorder&) = delete;

    /// The events recorded since the last call, then forgets them.
    std::vector<std::string> Take() {
        std::vector<std::string> taken = std::move(events);
        // A moved-from vector has unspecified contents, so clear() is what guarantees an empty
        // start. The fingers list is kept.
        events.clear();
        return taken;
    }

    std::vector<std::string> events;
    std::vector<Finger> fingers;  // every finger event's record, in order
    // Overwritten by each gesture event; 0 means none has fired yet.
    float lastPinchRatio = 0.0f;
    float lastTwist = 0.0f;

private:
    void Record(const char* what, const Finger& finger) {
        events.push_back(std::string(what) + " " + std::to_string(finger.Index()));
        fingers.push_back(finger);
    }

    Touch& _touch;
};

}  // namespace Engine::Testing
