#include "core/saves/PerksSaveManager.h"

#include <filesystem>
#include <optional>

#include "core/events/GameEvents.h"
#include "core/saves/LoadOrCreate.h"
#include "core/saves/SaveFaults.h"

namespace CoreTemplate::Scripts {
namespace {

// What the last failed save of a manager could not write, for the manager of the next level (the
// services are made anew with each level): it takes these values over the file's older ones and
// saves them again, so a full disk costs no coins while the game runs.
struct Unsaved {
    int generation;
    std::filesystem::path file;
    PerksSaveData data;
};

std::optional<Unsaved>& UnsavedValues() {
    static std::optional<Unsaved> unsaved;
    return unsaved;
}

}  // namespace

PerksSaveManager::PerksSaveManager() {
    LoadPerksData();
    if (UnsavedValues() && UnsavedValues()->generation == SaveFaults::Generation() &&
        UnsavedValues()->file == Engine::SaveSettings{}.FilePath()) {
        _perksSaveData = UnsavedValues()->data;
        SaveAfterChange();
    }
    PerksEventBus::Subscribe(PerksEventType::ChangeBomb, this, &PerksSaveManager::SaveAfterChange);
    PerksEventBus::Subscribe(PerksEventType::ChangeHint, this, &PerksSaveManager::SaveAfterChange);
    _subscribed = true;
}

// The bus holds plain pointers to this object; a manager freed without Dispose must not stay on it.
PerksSaveManager::~PerksSaveManager() {
    Dispose();
}

void PerksSaveManager::LoadPerksData() {
    LoadOrCreate(
        key, _perksSaveData, [this] { SavePerksData(); }, "booster counts");
}

void PerksSaveManager::SavePerksData() {
    Engine::SaveFile::Save(key, _perksSaveData);
    SaveFaults::Succeeded();
    UnsavedValues().reset();
}

void PerksSaveManager::SaveAfterChange() {
    try {
        SavePerksData();
    } catch (const std::exception& error) {
        UnsavedValues() =
            Unsaved{SaveFaults::Generation(), Engine::SaveSettings{}.FilePath(), _perksSaveData};
        SaveFaults::Report("The booster counts", error);
    }
}

void PerksSaveManager::Dispose() {
    if (!_subscribed)
        return;
    PerksEventBus::Unsubscribe(PerksEventType::ChangeBomb, this, &PerksSaveManager::SaveAfterChange);
    PerksEventBus::Unsubscribe(PerksEventType::ChangeHint, this, &PerksSaveManager::SaveAfterChange);
    _subscribed = false;
}

}  // namespace CoreTemplate::Scripts
