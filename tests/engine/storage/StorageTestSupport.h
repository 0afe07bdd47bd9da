/*
 * Helpers for storage tests: whole-file reads and writes in binary mode, a listing by name prefix,
 * and a switch that takes write permission on a folder away and gives it back. Follow MakeReadOnly
 * with MakeWritable, since files can't be removed from a folder without write permission.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace StorageTestSupport {

// A file that can't be opened reads as an empty string, just like an empty file.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
}

/// Names of the files in `folder` whose name starts with `prefix`.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start of the name; an empty
        // prefix matches every name.
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    return names;
}

/// Makes `folder` read-only; false when the process can write there anyway (running as root).
inline bool MakeReadOnly(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                     std::filesystem::perms::group_read | std::filesystem::perms::group_exec);
    // Mode bits don't bind every process, so a real write attempt decides the result. The folder
    // keeps its reduced mode even when this returns false.
    const std::filesystem::path probe = folder / ".probe";
    std::ofstream stream(probe);
    if (stream) {
        stream.close();
        std::filesystem::remove(probe);
        return false;
    }
    return true;
}

inline void MakeWritable(const std::filesystem::path& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
}

}  // namespace StorageTestSupport
