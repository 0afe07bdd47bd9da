#pragma once

#include <filesystem>

#include "engine/sdk/Analytics.h"

namespace Engine {

/// Analytics kept on this machine: each event is appended as one JSON line to "analytics.jsonl" in
/// the data directory and written to the log. A line that cannot be written is logged as a warning
/// and dropped; the game never hears of it.
class LocalAnalytics : public Analytics {
public:
    /// Name of the event file inside the data directory.
    static constexpr const char* FileName = "analytics.jsonl";

    void ProgressionEvent(ProgressionStatus status, std::string_view name, double levelSeconds) override;

    /// The file events are appended to (in the current data directory).
    static std::filesystem::path FilePath();
};

}  // namespace Engine
