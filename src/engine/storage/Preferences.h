#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine {

/// The stored key-value preferences: integers, floats and strings under string keys, kept in
/// "preferences.json" in the data directory. Values are held in memory and written when flushed;
/// values set without a flush are written when the application quits cleanly or the process
/// ends. Every write replaces the file atomically. A preferences file that cannot be parsed is
/// moved aside (and the move logged) before anything is written, and the store starts empty. A
/// file the file system refuses to read is left alone: the error is logged, the file is read again
/// at the next access, and changes made meanwhile are kept in memory (laid over the file once it
/// reads) but never flushed before a read has succeeded.
///
/// A value has the type it was last set with: GetInt of a key that holds a float answers the
/// default, while GetFloat reads an integer as the same number. A file nested deeper than
/// MaxNesting levels counts as unparsable. Main thread only.
class Preferences {
public:
    /// Name of the preferences file inside the data directory.
    static constexpr const char* FileName = "preferences.json";
    /// Deepest nesting of arrays and objects the file may hold.
    static constexpr int MaxNesting = 64;

    /// The integer under `key`, or `defaultValue` when absent or not an integer.
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    /// The float under `key` (an integer reads as the same number), or `defaultValue` when absent,
    /// not a number, or beyond the range of a float.
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    /// The string under `key`, or `defaultValue` when absent or not a string.
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});

    static void SetInt(std::string_view key, std::int32_t value);
    /// Non-finite values cannot be stored; they are refused with a warning.
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    /// Whether `key` holds a value of any type.
    static bool HasKey(std::string_view key);
    /// Removes `key` (absent: nothing).
    static void DeleteKey(std::string_view key);
    /// Removes every key.
    static void DeleteAll();

    /// Writes unsaved changes to the file now. Returns false (and logs an error) when the file
    /// could not be written, or has not yet been read; the changes then stay in memory for the
    /// next flush.
    static bool Flush();

    /// The file the store reads and writes: "preferences.json" in the current data directory.
    static std::filesystem::path FilePath();

    /// Flushes, then forgets the values held in memory so the next access reads the file again
    /// (what a restart of the application does).
    static void Reload();
};

}  // namespace Engine
