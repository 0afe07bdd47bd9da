#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

/// A file of the data directory could not be written, moved or read at the level of the file system.
class StorageError : public std::runtime_error {
public:
    /// `systemError`: the errno of the failing call (ENOSPC, EROFS, ...), 0 when there was none.
    explicit StorageError(const std::string& message, int systemError = 0)
        : std::runtime_error(message), _systemError(systemError) {}
    /// The errno of the failing call, 0 when the fault was not one of the system's.
    int SystemError() const { return _systemError; }

private:
    int _systemError = 0;
};

/// Whole-file writes that a crash cannot tear, and the safe keeping of files that cannot be read.
/// Main thread only.
class AtomicFile {
public:
    /// Replaces `target` with `contents`: a temporary file in the same folder is written, flushed
    /// to the disk (when durable) and renamed over `target`, so `target` always holds either the
    /// old or the new contents. Throws StorageError (and leaves `target` untouched) on any failure.
    /// The first write of a process to `target` removes the temporary files that killed writers of
    /// it left behind (those of processes no longer running); a temporary name still taken is
    /// passed over for the next.
    static void Write(const std::filesystem::path& target, std::string_view contents);

    /// The whole contents of `file`, or nothing when it does not exist. Throws StorageError when
    /// it exists but cannot be read. The first read of a process sweeps the temporary files of
    /// killed writers as the first write does, so a start leaves none behind.
    static std::optional<std::string> Read(const std::filesystem::path& file);

    /// Renames an unreadable `file` to "<name>.unreadable-<UTC timestamp>" beside it (a counter is
    /// added when that name is taken), logs the move with `reason`, and returns the new path.
    /// Throws StorageError when the rename fails; `file` is then left where it was.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view reason);

    /// Copies `file` to "<name>.unreadable-<UTC timestamp>" beside it (for a file that is readable
    /// as a whole but holds a part that is not), logs it with `reason`, and returns the copy's path.
    /// Throws StorageError when the copy cannot be made.
    static std::filesystem::path CopyAside(const std::filesystem::path& file, std::string_view reason);

    /// Whether Write flushes the temporary file and the folder to the disk before and after the
    /// rename (default on). Off trades crash safety for speed; for measurements only.
    static void SetDurable(bool durable);
    static bool Durable();

    /// Test hook: the next Write stops after `bytes` bytes of its temporary file and fails with
    /// `systemError` (by default the way a full disk fails).
    static void InjectFailureAfter(std::size_t bytes, int systemError = ENOSPC);
    /// Test hook: the next `count` Reads of an existing file fail the way a failing disk fails
    /// (EIO), before any byte is read.
    static void InjectReadFailures(int count);
    /// Removes pending injected write and read failures.
    static void ClearInjectedFailure();
};

}  // namespace Engine
