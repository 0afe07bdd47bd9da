#include "engine/core/RunReport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/WorldContext.h"

namespace Engine {

std::vector<RunReport::Entry>& RunReport::Entries() {
    // An isolated world's figures stay out of the game's report.
    return WorldLocal<std::vector<Entry>>::Get();
}

void RunReport::Add(std::string key, Source source, const void* owner) {
    auto& entries = Entries();
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.key == key; });
    if (it != entries.end()) {
        it->source = std::move(source);
        it->owner = owner;
        return;
    }
    entries.push_back({std::move(key), std::move(source), owner});
}

void RunReport::RemoveOwner(const void* owner) {
    // A null owner removes all entries that were added without one.
    std::erase_if(Entries(), [owner](const Entry& entry) { return entry.owner == owner; });
}

nlohmann::json RunReport::Collect() {
    nlohmann::json report = nlohmann::json::object();
    for (const Entry& entry : Entries()) {
        // A source must not add or remove entries, because this loop is walking the same vector.
        nlohmann::json value = entry.source();
        if (!value.is_null())
            report[entry.key] = std::move(value);
    }
    return report;
}

void RunReport::Clear() {
    Entries().clear();
}

std::int64_t RunReport::StatusKilobytes(std::string_view key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // For "VmRSS:   1234 kB" the parse starts after the key, skips the blanks and stops at the
        // unit, giving 1234.
        if (line.starts_with(key))
            return std::strtoll(line.c_str() + key.size(), nullptr, 10);
    }
    return -1;
}

}  // namespace Engine
