#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Figures that systems and game code contribute to the `--report` summary of a run. A source is
/// a named function asked once, when the report is written; it returns any JSON value, or null to
/// leave its key out (for example when its object is gone).
class RunReport {
public:
    using Source = std::function<nlohmann::json()>;

    /// Adds or replaces the source under `key`. `owner` identifies who added it, for RemoveOwner.
    static void Add(std::string key, Source source, const void* owner = nullptr);
    /// Removes every source added by `owner`.
    static void RemoveOwner(const void* owner);
    /// Every source's value under its key, in the order the keys were first added.
    static nlohmann::json Collect();
    static void Clear();

    /// The process's resident memory now (kilobytes, /proc/self/status VmRSS); -1 where the
    /// system does not say (not Linux).
    static std::int64_t ResidentKilobytes() { return StatusKilobytes("VmRSS:"); }
    /// The most resident memory the process has had (kilobytes, VmHWM); -1 where unknown.
    static std::int64_t PeakResidentKilobytes() { return StatusKilobytes("VmHWM:"); }

private:
    struct Entry {
        std::string key;
        Source source;
        const void* owner;
    };
    static std::vector<Entry>& Entries();
    // A "Key:   1234 kB" line of /proc/self/status, in kilobytes; -1 where there is none.
    static std::int64_t StatusKilobytes(std::string_view key);
};

}  // namespace Engine
