// The preferences file: any file is read (or moved aside and the store started empty), the typed
// getters answer what the file holds or their defaults, and a flush afterwards always writes a
// readable file that keeps every value of a readable one.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/saves/Prefs.h"
#include "engine/core/Application.h"
#include "engine/core/JsonText.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Preferences.h"

namespace {

using Engine::Preferences;
using Prefs = CoreTemplate::Scripts::Prefs;

std::optional<nlohmann::json> Values(std::string_view text) {
    nlohmann::json parsed;
    std::string error;
    if (!Engine::ParseJsonText(text, Preferences::MaxNesting, parsed, error) || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// The getters of one key against what the file holds there.
void CheckKey(const nlohmann::json& values, const std::string& key) {
    const auto it = values.find(key);
    const nlohmann::json* stored = it == values.end() ? nullptr : &*it;
    const std::optional<std::int32_t> asInt = stored ? Engine::JsonToInt32(*stored) : std::nullopt;
    Fuzz::Require(Preferences::GetInt(key, -7) == asInt.value_or(-7), "GetInt answers the stored integer");
    const std::optional<float> asFloat = stored ? Engine::JsonToFloat(*stored) : std::nullopt;
    const float read = Preferences::GetFloat(key, -7.5f);
    Fuzz::Require(read == asFloat.value_or(-7.5f), "GetFloat answers the stored number");
    const bool isString = stored && stored->is_string();
    Fuzz::Require(Preferences::GetString(key, "?") == (isString ? stored->get<std::string>() : "?"),
                  "GetString answers the stored string");
    Fuzz::Require(Preferences::HasKey(key) == (stored != nullptr),
                  "HasKey answers whether the key is stored");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    Engine::Application::SetDataDirectory(Fuzz::ScratchFolder() / "data");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // What the last input left is written and forgotten before this one's file replaces it.
    Preferences::Reload();
    Fuzz::ResetFolder(Engine::Application::DataDirectory());
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::WriteFile(Preferences::FilePath(), text);
    const std::optional<nlohmann::json> before = Values(text);
    const nlohmann::json stored = before.value_or(nlohmann::json::object());

    for (const char* key : {Prefs::MusicVolume, Prefs::SoundVolume, Prefs::Vibration})
        CheckKey(stored, key);
    // The first key of the file, whatever it is called, gets the same answers.
    if (!stored.empty())
        CheckKey(stored, stored.begin().key());

    Preferences::SetInt("fuzz.written", 7);
    Fuzz::Require(Preferences::Flush(), "a flush into a writable folder succeeds whatever the old file held");
    Preferences::Reload();
    Fuzz::Require(Preferences::GetInt("fuzz.written") == 7, "the flushed value reads back");
    const std::optional<std::string> written = Engine::AtomicFile::Read(Preferences::FilePath());
    Fuzz::Require(written.has_value(), "the flush leaves a file");
    const std::optional<nlohmann::json> after = Values(*written);
    Fuzz::Require(after.has_value(), "the flushed file is readable");
    for (const auto& [key, value] : stored.items()) {
        if (key != "fuzz.written")
            Fuzz::Require(after->contains(key) && after->at(key) == value, "every stored value is kept");
    }
    return 0;
}
