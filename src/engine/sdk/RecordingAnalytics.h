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

    void ProgressionEvent(ProgressionStatus status, std::string_view name, double levelSeconds) override {
        _events.push_back({status, std::string(name)});
        _levelSeconds.push_back(levelSeconds);
    }

    /// The events so far, oldest first.
    const std::vector<Event>& Events() const { return _events; }
    /// The level time each event carried, in the order of Events().
    const std::vector<double>& LevelSeconds() const { return _levelSeconds; }
    void Clear() {
        _events.clear();
        _levelSeconds.clear();
    }

private:
    std::vector<Event> _events;
    std::vector<double> _levelSeconds;
};

}  // namespace Engine
