#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/FileSync.h"

namespace Engine {
namespace {

bool g_durable = true;
// Names tried for one temporary file before the write gives up.
constexpr int MaxTemporaryNameAttempts = 64;
std::optional<std::size_t> g_failAfter;
int g_failWith = ENOSPC;
int g_failingReads = 0;

std::string Describe(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
public:
    TemporaryFile(std::filesystem::path path, int fd) : _path(std::move(path)), _fd(fd) {}
    ~TemporaryFile() {
        CloseQuietly();
        if (!_released)
            ::unlink(_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Fd() const { return _fd; }
    const std::filesystem::path& Path() const { return _path; }
    // Returns errno of a failed close, 0 on success.
    int Close() {
        const int fd = _fd;
        _fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }
    void Release() { _released = true; }

private:
    void CloseQuietly() {
        if (_fd >= 0)
            ::close(_fd);
        _fd = -1;
    }
    std::filesystem::path _path;
    int _fd;
    bool _released = false;
};

// Temporary files are ".<name>.tmp-<pid>-<counter>" beside their target.
std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

std::filesystem::path TemporaryPathFor(const std::filesystem::path& target) {
    static unsigned counter = 0;
    std::filesystem::path folder = target.parent_path();
    const std::string name =
        TemporaryPrefix(target) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return folder.empty() ? std::filesystem::path(name) : folder / name;
}

// The pid a temporary file's name carries, or -1 when the name is not one of ours.
pid_t TemporaryOwner(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0)
        return -1;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash > 9)
        return -1;
    if (rest.find_first_not_of("0123456789") != dash)
        return -1;
    if (dash + 1 == rest.size() || rest.find_first_not_of("0123456789", dash + 1) != std::string::npos)
        return -1;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

// A writer killed between creating its temporary file and renaming it leaves the file behind. Those
// of processes that no longer run, and those carrying this process's own pid (left by an earlier
// process that had the same pid, since this one has written nothing yet), are removed once per
// target and process, before its first write. Files of live processes are left alone: another
// instance may be writing.
void RemoveStaleTemporaries(const std::filesystem::path& target) {
    static std::set<std::filesystem::path> swept;
    if (!swept.insert(target).second)
        return;
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string prefix = TemporaryPrefix(target);
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return;  // The write that follows reports what is wrong with the folder.
    std::size_t removed = 0;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        const pid_t owner = TemporaryOwner(name, prefix);
        if (owner <= 0)
            continue;
        const bool stale = owner == ::getpid() || (::kill(owner, 0) != 0 && errno == ESRCH);
        if (!stale)
            continue;
        std::error_code ignored;
        if (std::filesystem::remove(entry.path(), ignored))
            ++removed;
    }
    if (removed > 0) {
        Log::Warning("Removed " + std::to_string(removed) + " temporary file(s) of " + Describe(target) +
                     " left by an interrupted write");
    }
}

void WriteAll(TemporaryFile& file, std::string_view contents, const std::filesystem::path& target) {
    std::size_t limit = contents.size();
    const bool inject = g_failAfter.has_value();
    if (inject) {
        limit = std::min(limit, *g_failAfter);
        g_failAfter.reset();
    }
    std::size_t written = 0;
    while (written < limit) {
        const ssize_t result = ::write(file.Fd(), contents.data() + written, limit - written);
        if (result < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            throw StorageError("Could not write " + Describe(target) + ": " + ErrnoText(error), error);
        }
        written += static_cast<std::size_t>(result);
    }
    if (inject)
        throw StorageError("Could not write " + Describe(target) + ": " + ErrnoText(g_failWith), g_failWith);
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;  // The rename already happened; a folder we cannot open cannot be synced.
    ::fsync(fd);
    ::close(fd);
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

}  // namespace

void AtomicFile::Write(const std::filesystem::path& target, std::string_view contents) {
    RemoveStaleTemporaries(target);
    // A name still taken (a file left by a live process of the same pid number, or one the sweep
    // could not remove) is passed over for the next one.
    std::filesystem::path temporaryPath;
    int fd = -1;
    for (int attempt = 0; attempt < MaxTemporaryNameAttempts; ++attempt) {
        temporaryPath = TemporaryPathFor(target);
        fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        g_failAfter.reset();
        throw StorageError("Could not write " + Describe(target) + ": cannot create " +
                               Describe(temporaryPath) + ": " + ErrnoText(error),
                           error);
    }
    TemporaryFile temporary(temporaryPath, fd);
    WriteAll(temporary, contents, target);
    if (g_durable && ::fdatasync(temporary.Fd()) != 0) {
        const int error = errno;
        throw StorageError("Could not write " + Describe(target) + ": flush failed: " + ErrnoText(error),
                           error);
    }
    if (const int error = temporary.Close(); error != 0) {
        throw StorageError("Could not write " + Describe(target) + ": " + ErrnoText(error), error);
    }
    if (::rename(temporaryPath.c_str(), target.c_str()) != 0) {
        const int error = errno;
        throw StorageError("Could not write " + Describe(target) + ": rename failed: " + ErrnoText(error),
                           error);
    }
    temporary.Release();
    if (g_durable)
        SyncFolder(target.parent_path());
    FilesCommitted();
}

std::optional<std::string> AtomicFile::Read(const std::filesystem::path& file) {
    RemoveStaleTemporaries(file);
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    if (error)
        throw StorageError("Could not read " + Describe(file) + ": " + error.message());
    if (!std::filesystem::is_regular_file(status))
        throw StorageError("Could not read " + Describe(file) + ": not a file");
    if (g_failingReads > 0) {
        --g_failingReads;
        throw StorageError("Could not read " + Describe(file) + ": " + ErrnoText(EIO));
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw StorageError("Could not read " + Describe(file) + ": " + ErrnoText(errno));
    std::ostringstream contents;
    contents << stream.rdbuf();
    if (stream.bad())
        throw StorageError("Could not read " + Describe(file) + ": read failed");
    return std::move(contents).str();
}

namespace {

std::filesystem::path UnusedAsideName(const std::filesystem::path& file) {
    const std::string base = file.filename().string() + ".unreadable-" + UtcStamp();
    std::filesystem::path destination = file.parent_path() / base;
    // rename() replaces an existing file, so an earlier kept copy must not share the name; a name
    // whose existence cannot be checked is not used.
    for (int attempt = 1;; ++attempt) {
        std::error_code error;
        const bool taken = std::filesystem::exists(destination, error);
        if (error) {
            throw StorageError("Could not keep the unreadable file " + Describe(file) +
                               " aside: cannot check " + Describe(destination) + ": " + error.message());
        }
        if (!taken)
            return destination;
        destination = file.parent_path() / (base + "-" + std::to_string(attempt));
    }
}

}  // namespace

std::filesystem::path AtomicFile::MoveAside(const std::filesystem::path& file, std::string_view reason) {
    const std::filesystem::path destination = UnusedAsideName(file);
    if (::rename(file.c_str(), destination.c_str()) != 0) {
        throw StorageError("Could not move the unreadable file " + Describe(file) +
                           " aside: " + ErrnoText(errno));
    }
    FilesCommitted();
    Log::Warning("Moved the unreadable file " + Describe(file) + " to " + Describe(destination) + " (" +
                 std::string(reason) + ")");
    return destination;
}

std::filesystem::path AtomicFile::CopyAside(const std::filesystem::path& file, std::string_view reason) {
    const std::optional<std::string> contents = Read(file);
    if (!contents)
        throw StorageError("Could not keep a copy of " + Describe(file) + ": it does not exist");
    const std::filesystem::path destination = UnusedAsideName(file);
    Write(destination, *contents);
    Log::Warning("Kept a copy of " + Describe(file) + " as " + Describe(destination) + " (" +
                 std::string(reason) + ")");
    return destination;
}

void AtomicFile::SetDurable(bool durable) {
    g_durable = durable;
}

bool AtomicFile::Durable() {
    return g_durable;
}

void AtomicFile::InjectFailureAfter(std::size_t bytes, int systemError) {
    g_failAfter = bytes;
    g_failWith = systemError;
}

void AtomicFile::InjectReadFailures(int count) {
    g_failingReads = count;
}

void AtomicFile::ClearInjectedFailure() {
    g_failAfter.reset();
    g_failingReads = 0;
}

}  // namespace Engine
