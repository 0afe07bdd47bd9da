#pragma once

#include <string>
#include <vector>

#include "engine/sdk/Analytics.h"

namespace Engine {

/// Test backend: remembers every event, in order.
class RecordingAnalytics : public Analytics {
public:
    /// One recorded progression event.
    struct Event {
        ProgressionStatus status;
        std::string name;
        bool operator==(const Event&) const = default;
    };

    void ProgressionEvent(ProgressionStatus status, std::string_view name) override {
        _events.push_back({status, std::string(name)});
    }

    /// The events so far, oldest first.
    const std::vector<Event>& Events() const { return _events; }
    void Clear() { _events.clear(); }

private:
    std::vector<Event> _events;
};

}  // namespace Engine
