// The save file, loaded and committed as the wallet and the booster inventory do it at start: a
// load of any file ends in values or a SaveError, and the commit that follows always writes a
// readable file holding what was written, with every other key of a readable file kept as it was.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/saves/CurrencySaveData.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveData.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/JsonText.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveFile.h"

namespace {

using CoreTemplate::Scripts::CurrencySaveData;
using CoreTemplate::Scripts::CurrencySaveManager;
using CoreTemplate::Scripts::PerksSaveData;
using CoreTemplate::Scripts::PerksSaveManager;

// The file as the full parser reads it, when it is an object of keys within the nesting limit.
std::optional<nlohmann::json> Keys(std::string_view text) {
    nlohmann::json parsed;
    std::string error;
    if (!Engine::ParseJsonText(text, Engine::SaveFile::MaxNesting, parsed, error) || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

template <typename T>
void LoadIfAny(const char* key, T& value, const Engine::SaveSettings& settings) {
    try {
        Engine::SaveFile::Load(key, value, settings);
    } catch (const Engine::SaveError& error) {
        Fuzz::Require(error.File() == settings.path, "a load error names the save file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = Fuzz::ScratchFolder() / "save";
    Fuzz::ResetFolder(folder);
    const Engine::SaveSettings settings{folder / "save.json"};
    const std::string_view text = Fuzz::Text(data, size);
    Fuzz::WriteFile(settings.path, text);
    const std::optional<nlohmann::json> before = Keys(text);

    CurrencySaveData wallet;
    PerksSaveData perks;
    LoadIfAny(CurrencySaveManager::key, wallet, settings);
    LoadIfAny(PerksSaveManager::key, perks, settings);

    Engine::SaveWriter writer(settings);
    writer.Write(CurrencySaveManager::key, wallet);
    writer.Write(PerksSaveManager::key, perks);
    try {
        writer.Commit();
    } catch (const Engine::SaveWriteError&) {
        Fuzz::Require(false, "a commit into a writable folder succeeds whatever the old file held");
    }

    const std::optional<std::string> written = Engine::AtomicFile::Read(settings.path);
    Fuzz::Require(written.has_value(), "the commit leaves a file");
    const std::optional<nlohmann::json> after = Keys(*written);
    Fuzz::Require(after.has_value(), "the committed file is readable");
    Fuzz::Require(after->at(CurrencySaveManager::key) == Engine::SaveCodec<CurrencySaveData>::Write(wallet),
                  "the wallet is stored as written");
    Fuzz::Require(after->at(PerksSaveManager::key) == Engine::SaveCodec<PerksSaveData>::Write(perks),
                  "the inventory is stored as written");
    if (before) {
        for (const auto& [key, value] : before->items()) {
            if (key != CurrencySaveManager::key && key != PerksSaveManager::key)
                Fuzz::Require(after->contains(key) && after->at(key) == value, "other keys are kept");
        }
    }

    CurrencySaveData reloaded;
    Engine::SaveFile::Load(CurrencySaveManager::key, reloaded, settings);
    Fuzz::Require(reloaded.Money() == wallet.Money() && reloaded.Gems() == wallet.Gems() &&
                      reloaded.Tickets() == wallet.Tickets(),
                  "the wallet reads back as committed");
    return 0;
}
