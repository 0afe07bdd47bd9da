#include "engine/sdk/LocalAnalytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    // Four-digit years give 20 characters plus the terminator, which fits the 32 bytes.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// One write() of a whole line on a file opened for appending, so concurrent writers never
// interleave inside a line.
bool AppendLine(const std::filesystem::path& file, const std::string& line, std::string& error) {
    std::error_code ignored;
    // The result is ignored because a folder that is still missing makes the open below fail, and
    // that supplies the error text.
    std::filesystem::create_directories(file.parent_path(), ignored);
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < line.size()) {
        // A short write advances `written` and the loop sends the rest: after 60 of 100 bytes, the
        // next call starts at offset 60 with 40 left.
        const ssize_t result = ::write(fd, line.data() + written, line.size() - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    ::close(fd);
    return true;
}

}  // namespace

std::filesystem::path LocalAnalytics::FilePath() {
    return Application::DataDirectory() / FileName;
}

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view name, double levelSeconds) {
    const nlohmann::json event = {{"event", "progression"},
                                  {"status", ToString(status)},
                                  {"name", std::string(name)},
                                  {"levelTime", levelSeconds},
                                  {"time", UtcNow()}};
    // Names come from the game; the JSON writer escapes them and invalid UTF-8 is replaced.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    Log::Debug(
        "Analytics: progression " + std::string(ToString(status)) + " " +
        nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    std::string error;
    if (!AppendLine(FilePath(), line, error)) {
        Log::Warning("Analytics: could not append to \"" + FilePath().string() + "\": " + error);
    }
}

}  // namespace Engine
