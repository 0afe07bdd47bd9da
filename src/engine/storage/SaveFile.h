#pragma once

// The key-value save file: one JSON object in one file, each key holding an integer, a string or
// the members of a saved type. A saved type names its stored members once:
//
//   class Wallet {
//   public:
//       BOLTFALL_SAVED_MEMBERS(Wallet, money, gems)
//   private:
//       std::int32_t money = 0;
//       std::int32_t gems = 0;
//   };
//
//   Engine::SaveFile::Save("wallet", wallet);     // that key replaced, every other key kept
//   Engine::SaveFile::Load("wallet", wallet);     // members overwritten from the file
//
// Loading reports a missing key, a missing file and every other fault (unreadable file, malformed
// JSON, a value of the wrong shape or type) as three distinct error types; a load that fails
// leaves the object untouched. Every write replaces the file atomically (see AtomicFile). A file
// that cannot be parsed is moved aside before anything is written in its place, and before a value
// that failed to load is replaced, a copy of the whole file is kept aside.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/JsonText.h"

namespace Engine {

/// Which file a save operation uses.
struct SaveSettings {
    /// Name of the default save file inside the data directory.
    static constexpr const char* DefaultFileName = "save.json";

    /// The file; empty means "save.json" in the data directory.
    std::filesystem::path path;

    /// The file these settings designate.
    std::filesystem::path FilePath() const;
};

/// Base of every save-file error; the message names the key and the file.
class SaveError : public std::runtime_error {
public:
    SaveError(const std::string& message, std::string key, std::filesystem::path file)
        : std::runtime_error(message), _key(std::move(key)), _file(std::move(file)) {}
    /// The key being loaded or written (empty for whole-file operations).
    const std::string& Key() const { return _key; }
    /// The save file concerned.
    const std::filesystem::path& File() const { return _file; }

private:
    std::string _key;
    std::filesystem::path _file;
};

/// The save file exists but holds no value under the key.
class SaveKeyNotFoundError : public SaveError {
public:
    using SaveError::SaveError;
};

/// There is no save file.
class SaveFileNotFoundError : public SaveError {
public:
    using SaveError::SaveError;
};

/// Any other load fault: the file cannot be read or parsed, or a value has the wrong shape or type.
class SaveFormatError : public SaveError {
public:
    using SaveError::SaveError;
};

/// The save file could not be written (read-only folder, full disk) or the existing file could not
/// be read to merge into; the old file is intact.
class SaveWriteError : public SaveError {
public:
    SaveWriteError(const std::string& message, std::string key, std::filesystem::path file,
                   int systemError = 0)
        : SaveError(message, std::move(key), std::move(file)), _systemError(systemError) {}
    /// The errno of the failing file-system call (ENOSPC: full, EROFS: read-only, ...), 0 when the
    /// cause was not a call of the system's.
    int SystemError() const { return _systemError; }

private:
    int _systemError = 0;
};

using SaveJson = nlohmann::json;

/// A value that does not fit its member; `path` names the member ("money", "stats.hp").
struct SaveValueError : std::runtime_error {
    SaveValueError(std::string path, const std::string& message)
        : std::runtime_error(message), path(std::move(path)) {}
    std::string path;
    /// Further members of the same object that did not fit either: (path, message) in member order.
    std::vector<std::pair<std::string, std::string>> others;
};

/// One stored member of a saved type: its name in the file and the data member.
template <typename Owner, typename Value>
struct SaveMember {
    const char* name;
    Value Owner::*member;
};

/// A type whose stored members are declared with BOLTFALL_SAVED_MEMBERS.
template <typename T>
concept SavedType = requires {
    T::SavedMembers();
};

template <typename T, typename = void>
struct SaveCodec;

namespace Detail {
[[noreturn]] void ThrowSaveValueType(const SaveJson& value, const char* expected);
}

template <>
struct SaveCodec<std::int32_t> {
    static SaveJson Write(std::int32_t value) { return value; }
    static void Read(const SaveJson& value, std::int32_t& out) {
        const std::optional<std::int32_t> fits = JsonToInt32(value);
        if (!fits)
            Detail::ThrowSaveValueType(value, "a 32-bit integer");
        out = *fits;
    }
};

template <>
struct SaveCodec<float> {
    static SaveJson Write(float value) { return static_cast<double>(value); }
    static void Read(const SaveJson& value, float& out) {
        if (!value.is_number())
            Detail::ThrowSaveValueType(value, "a number");
        // Converting a double beyond the float range would be undefined.
        const std::optional<float> fits = JsonToFloat(value);
        if (!fits)
            Detail::ThrowSaveValueType(value, "a number within the float range");
        out = *fits;
    }
};

template <>
struct SaveCodec<bool> {
    static SaveJson Write(bool value) { return value; }
    static void Read(const SaveJson& value, bool& out) {
        if (!value.is_boolean())
            Detail::ThrowSaveValueType(value, "a boolean");
        out = value.get<bool>();
    }
};

template <>
struct SaveCodec<std::string> {
    static SaveJson Write(const std::string& value) { return value; }
    static void Read(const SaveJson& value, std::string& out) {
        if (!value.is_string())
            Detail::ThrowSaveValueType(value, "a string");
        out = value.get<std::string>();
    }
};

/// Saved types are stored as JSON objects of their members. Members absent from the stored
/// object keep their values (a file written before a member existed still loads); keys the type
/// does not know are ignored. A member of the wrong type is an error, but only of that member:
/// every member is read, those that fit are set, those that do not keep their values, and the
/// error names the first of them (and lists the others).
template <SavedType T>
struct SaveCodec<T> {
    static SaveJson Write(const T& value) {
        SaveJson object = SaveJson::object();
        std::apply(
            [&](const auto&... members) { ((object[members.name] = EncodeMember(value, members)), ...); },
            T::SavedMembers());
        return object;
    }
    static void Read(const SaveJson& value, T& out) {
        if (!value.is_object())
            Detail::ThrowSaveValueType(value, "an object");
        std::optional<SaveValueError> failed;
        std::apply([&](const auto&... members) { (DecodeMember(value, out, members, failed), ...); },
                   T::SavedMembers());
        if (failed)
            throw *failed;
    }

private:
    template <typename Member>
    static SaveJson EncodeMember(const T& value, const Member& member) {
        using Value = std::remove_cvref_t<decltype(value.*(member.member))>;
        return SaveCodec<Value>::Write(value.*(member.member));
    }
    template <typename Member>
    static void DecodeMember(const SaveJson& object, T& out, const Member& member,
                             std::optional<SaveValueError>& failed) {
        using Value = std::remove_cvref_t<decltype(out.*(member.member))>;
        auto it = object.find(member.name);
        if (it == object.end())
            return;
        try {
            SaveCodec<Value>::Read(*it, out.*(member.member));
        } catch (const SaveValueError& error) {
            auto qualified = [&](const std::string& path) {
                return path.empty() ? std::string(member.name) : std::string(member.name) + "." + path;
            };
            if (!failed) {
                failed.emplace(qualified(error.path), error.what());
            } else {
                failed->others.emplace_back(qualified(error.path), error.what());
            }
            for (const auto& [path, message] : error.others)
                failed->others.emplace_back(qualified(path), message);
        }
    }
};

/// A writer over the whole save file: values written under keys are held until Commit, which
/// replaces those keys in the file and keeps every other key. Until Commit the file on disk is
/// unchanged; closing (or destroying) the writer without a commit leaves it as it was.
class SaveWriter {
public:
    explicit SaveWriter(const SaveSettings& settings = {});

    /// Stores `value` under `key` at the next commit.
    template <typename T>
    void Write(std::string_view key, const T& value) {
        WriteJson(key, SaveCodec<std::remove_cvref_t<T>>::Write(value));
    }
    void WriteJson(std::string_view key, SaveJson value);

    /// Writes the file. Throws SaveWriteError when it cannot be written, or when the existing file
    /// cannot be read (a failing disk, no permission); the old file then stays as it is.
    void Commit();
    /// Releases the writer; Write and Commit are refused afterwards. Closing twice is harmless.
    void Close();
    /// Whether Close has not been called.
    bool IsOpen() const { return _open; }
    /// The file this writer commits to.
    const std::filesystem::path& File() const { return _file; }

private:
    void RequireOpen(const char* operation) const;

    std::filesystem::path _file;
    std::map<std::string, SaveJson, std::less<>> _pending;
    bool _open = true;
};

/// The save-file operations.
class SaveFile {
public:
    /// Deepest nesting of arrays and objects a save file may hold; a deeper file is unreadable
    /// (and kept aside like any other) rather than walked.
    static constexpr int MaxNesting = 64;

    /// Whether the file of `settings` exists.
    static bool Exists(const SaveSettings& settings = {});

    /// Replaces the value under `key` by `value`'s stored members; other keys are kept.
    template <typename T>
    static void Save(std::string_view key, const T& value, const SaveSettings& settings = {}) {
        SaveWriter writer(settings);
        writer.Write(key, value);
        writer.Commit();
    }

    /// Overwrites `value` from what is stored under `key`. Throws SaveFileNotFoundError,
    /// SaveKeyNotFoundError or SaveFormatError. When the file, the key or the value as a whole
    /// cannot be used, `value` is left as it was; when only some members of a saved type do not
    /// fit, the others are loaded, those keep their values, and the SaveFormatError names them.
    template <typename T>
    static void Load(std::string_view key, T& value, const SaveSettings& settings = {}) {
        const std::filesystem::path file = settings.FilePath();
        const SaveJson stored = LoadJson(key, settings);
        T staged = value;
        try {
            SaveCodec<std::remove_cvref_t<T>>::Read(stored, staged);
        } catch (const SaveValueError& error) {
            // A named member failed: what read around it is good progress, not to be dropped.
            if (!error.path.empty())
                value = std::move(staged);
            ThrowValueError(key, file, error);
        }
        value = std::move(staged);
        ForgetUnreadableValue(key, file);
    }

    /// The raw value under `key`; the same errors as Load.
    static SaveJson LoadJson(std::string_view key, const SaveSettings& settings = {});

    /// Whether the file exists, is readable and holds `key`.
    static bool HasKey(std::string_view key, const SaveSettings& settings = {});

    /// Opens a writer over the file of `settings`.
    static SaveWriter CreateWriter(const SaveSettings& settings = {}) { return SaveWriter(settings); }

private:
    friend class SaveWriter;
    // A value that failed to load (wrong type, or the whole file unreadable or unparsable) is
    // remembered until it loads or is replaced: the first commit that replaces it keeps a copy of
    // the whole file aside, so no stored progress is lost to a value the caller never saw.
    static void ForgetUnreadableValue(std::string_view key, const std::filesystem::path& file);
    [[noreturn]] static void ThrowValueError(std::string_view key, const std::filesystem::path& file,
                                             const SaveValueError& error);
};

}  // namespace Engine

// Declares the stored members of a saved type, inside its class (so private members may be named):
// BOLTFALL_SAVED_MEMBERS(Type, member1, member2, ...), up to eight members. Each is stored under
// its own name.
#define BOLTFALL_SAVED_MEMBERS(Type, ...)                               \
    static auto SavedMembers() {                                        \
        return std::make_tuple(BOLTFALL_SAVE_EACH_(Type, __VA_ARGS__)); \
    }

#define BOLTFALL_SAVE_MEMBER_(Type, name)              \
    ::Engine::SaveMember<Type, decltype(Type::name)> { \
#name, &Type::name                             \
    }
#define BOLTFALL_SAVE_1_(T, a) BOLTFALL_SAVE_MEMBER_(T, a)
#define BOLTFALL_SAVE_2_(T, a, ...) BOLTFALL_SAVE_MEMBER_(T, a), BOLTFALL_SAVE_1_(T, __VA_ARGS__)
#define BOLTFALL_SAVE_3_(T, a, ...) BOLTFALL_SAVE_MEMBER_(T, a), BOLTFALL_SAVE_2_(T, __VA_ARGS__)
#define BOLTFALL_SAVE_4_(T, a, ...) BOLTFALL_SAVE_MEMBER_(T, a), BOLTFALL_SAVE_3_(T, __VA_ARGS__)
#define BOLTFALL_SAVE_5_(T, a, ...) BOLTFALL_SAVE_MEMBER_(T, a), BOLTFALL_SAVE_4_(T, __VA_ARGS__)
#define BOLTFALL_SAVE_6_(T, a, ...) BOLTFALL_SAVE_MEMBER_(T, a), BOLTFALL_SAVE_5_(T, __VA_ARGS__)
#define BOLTFALL_SAVE_7_(T, a, ...) BOLTFALL_SAVE_MEMBER_(T, a), BOLTFALL_SAVE_6_(T, __VA_ARGS__)
#define BOLTFALL_SAVE_8_(T, a, ...) BOLTFALL_SAVE_MEMBER_(T, a), BOLTFALL_SAVE_7_(T, __VA_ARGS__)
#define BOLTFALL_SAVE_PICK_(_1, _2, _3, _4, _5, _6, _7, _8, NAME, ...) NAME
#define BOLTFALL_SAVE_EACH_(T, ...)                                                                          \
    BOLTFALL_SAVE_PICK_(__VA_ARGS__, BOLTFALL_SAVE_8_, BOLTFALL_SAVE_7_, BOLTFALL_SAVE_6_, BOLTFALL_SAVE_5_, \
                        BOLTFALL_SAVE_4_, BOLTFALL_SAVE_3_, BOLTFALL_SAVE_2_, BOLTFALL_SAVE_1_)              \
    (T, __VA_ARGS__)
