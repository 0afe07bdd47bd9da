#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/WorldContext.h"

namespace Engine {
namespace {

LogLevel g_echoLevel = LogLevel::Info;
// Per world context: what a copy of a level logs (an isolated world) reaches none of the game's
// captures.
std::vector<LogCapture*>& Captures() {
    return WorldLocal<std::vector<LogCapture*>>::Get();
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "log";
}

}  // namespace

void Log::Debug(std::string_view message) {
    Write(LogLevel::Debug, message);
}
void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    // An isolated world's lines other than errors echo as debug lines: the player's log shows
    // what the game did, not what a copy of the level thought through.
    const bool isolated = !WorldContext::Active().IsProcess();
    const LogLevel echoed = isolated && level < LogLevel::Error ? LogLevel::Debug : level;
    if (echoed >= g_echoLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    }
    for (LogCapture* capture : Captures()) {
        capture->_entries.push_back({level, std::string(message)});
    }
}

void Log::SetEchoLevel(LogLevel level) {
    g_echoLevel = level;
}
LogLevel Log::EchoLevel() {
    return g_echoLevel;
}

LogCapture::LogCapture() {
    Captures().push_back(this);
}
LogCapture::~LogCapture() {
    // Erases by address, so captures may close in any order.
    std::erase(Captures(), this);
}

std::size_t LogCapture::Count(LogLevel level, std::string_view message) const {
    return static_cast<std::size_t>(std::count_if(
        _entries.begin(), _entries.end(),
        [&](const LogEntry& entry) { return entry.level == level && entry.message == message; }));
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& entry) {
        return entry.level == level && entry.message.find(fragment) != std::string::npos;
    });
}

bool LogCapture::Contains(std::string_view fragment) const {
    // An empty fragment matches as soon as one line has been captured.
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& entry) {
        return entry.message.find(fragment) != std::string::npos;
    });
}

}  // namespace Engine
