#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine {

/// How far a player got with the thing a progression event names.
enum class ProgressionStatus : std::int32_t {
    Start = 0,
    Complete = 1,
    Fail = 2,
};

/// Short name of a status ("Complete").
const char* ToString(ProgressionStatus status);

/// The analytics service: fire-and-forget progression events. The backend in use is reached
/// through Current(); tests replace it with a RecordingAnalytics. Main thread only.
class Analytics {
public:
    virtual ~Analytics() = default;

    /// Records that `name` (for example a level) started, was completed or was failed, after
    /// `levelSeconds` of game time spent on it.
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view name, double levelSeconds) = 0;

    /// The backend in use; LocalAnalytics unless one was set.
    static Analytics& Current();
    /// Replaces the backend in use; nullptr goes back to LocalAnalytics (made on next use).
    static void SetCurrent(std::unique_ptr<Analytics> analytics);
};

}  // namespace Engine
