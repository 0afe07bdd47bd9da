#pragma once

// What the fuzz entries share: a quiet log, a scratch folder of the process's own, files written
// into it, and a way to stop with a message when an entry finds a broken promise (the fuzzer keeps
// the input that did it).

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"

namespace Fuzz {

/// The input as text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// Stops the run with `what` when a promise the code makes does not hold for this input.
inline void Require(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

/// Keeps the log from echoing every line of every input (captures still work).
inline void QuietLog() {
    Engine::Log::SetEchoLevel(
        static_cast<Engine::LogLevel>(static_cast<std::int32_t>(Engine::LogLevel::Error) + 1));
}

/// A fresh folder of this process under the temporary folder, removed at a normal exit. Parallel
/// jobs are separate processes, so each has its own.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "boltfall-fuzz-XXXXXX").string();
        Require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

/// Empties `folder` (made if absent), so one input's files never meet the next input.
inline void ResetFolder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
}

/// Writes `text` to `file` as it stands.
inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    Require(static_cast<bool>(out), "the scratch file can be written");
}

}  // namespace Fuzz
