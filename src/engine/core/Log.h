#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// How much a log line matters. Debug lines are the routine ones (one per haptic cue, per
/// analytics event): captured always, echoed only when asked for (the app's --verbose).
enum class LogLevel : std::int32_t { Debug = -1, Info = 0, Warning = 1, Error = 2 };

/// One line written to the engine log.
struct LogEntry {
    LogLevel level;
    std::string message;
};

/// The engine log: lines go to stderr (at or above the echo level) and to every open capture.
class Log {
public:
    static void Debug(std::string_view message);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    /// Lines below this level are not echoed to stderr (Info by default); captures still see them.
    static void SetEchoLevel(LogLevel level);
    static LogLevel EchoLevel();
};

/// Records every log line written while it is alive; tests assert on the record.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    /// Number of lines of this level whose text equals `message`.
    std::size_t Count(LogLevel level, std::string_view message) const;
    /// Whether some line of this level contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    /// Whether some line of any level contains `fragment`.
    bool Contains(std::string_view fragment) const;
    void Clear() { _entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> _entries;
};

}  // namespace Engine
