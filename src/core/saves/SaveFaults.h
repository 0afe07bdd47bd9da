#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace CoreTemplate::Scripts {

/// Why progress could not be written, in the terms the player is told.
enum class SaveFaultCause : std::int32_t {
    /// The disk (or the quota) is full: ENOSPC, EDQUOT.
    DiskFull = 0,
    /// The data folder cannot be written: EROFS, EACCES, EPERM.
    ReadOnly = 1,
    /// Anything else: a failing disk, a file that could not be read to merge into.
    Other = 2,
};

/// A notice for the player about a save that failed.
struct SaveFaultNotice {
    SaveFaultCause cause = SaveFaultCause::Other;
    /// The sentence shown on screen ("Progress could not be saved: the disk is full").
    std::string text;
};

/// The record of failing saves. A save that cannot be written does not stop the game: its
/// owner reports the failure here and goes on with what it holds in memory, and the next save
/// writes everything again. Each failure is logged with its cause; the player is told once per
/// run of failures (until a save succeeds again), through the notice the UI takes. Main thread
/// only; one record per process, as the data directory is.
class SaveFaults {
public:
    SaveFaults() = delete;

    /// The cause of an errno value (0: unknown, counted as Other).
    static SaveFaultCause CauseOf(int systemError);
    /// The cause carried by a storage or save-write error, Other for any other exception.
    static SaveFaultCause CauseOf(const std::exception& error);
    /// The plain sentence the player reads for `cause`.
    static const char* PlayerText(SaveFaultCause cause);

    /// Logs "<what> could not be saved: <error>" and, when the last save had succeeded, leaves a
    /// notice for the player.
    static void Report(std::string_view what, const std::exception& error);
    /// A save succeeded: the next failure is told again.
    static void Succeeded();
    /// Whether the last save reported here failed.
    static bool Failing();
    /// The notice not yet shown, taken (nothing when there is none).
    static std::optional<SaveFaultNotice> TakeNotice();
    /// Forgets every failure and notice, and the values the managers kept unsaved (a fresh process).
    static void Reset();
    /// Grows with every Reset: values kept unsaved under an older generation are forgotten.
    static int Generation();
};

}  // namespace CoreTemplate::Scripts
