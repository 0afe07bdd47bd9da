#include "core/saves/PerksSaveManager.h"

#include "core/events/GameEvents.h"
#include "engine/core/Log.h"

namespace CoreTemplate::Scripts {

PerksSaveManager::PerksSaveManager() {
    LoadPerksData();
    PerksEventBus::Subscribe(PerksEventType::ChangeBomb, this, &PerksSaveManager::SavePerksData);
    PerksEventBus::Subscribe(PerksEventType::ChangeHint, this, &PerksSaveManager::SavePerksData);
    _subscribed = true;
}

// The bus holds plain pointers to this object; a manager freed without Dispose must not stay on it.
PerksSaveManager::~PerksSaveManager() {
    Dispose();
}

void PerksSaveManager::LoadPerksData() {
    try {
        Engine::SaveFile::Load(key, _perksSaveData);
    } catch (const Engine::SaveKeyNotFoundError& error) {
        Engine::Log::Error(std::string("Key not found: ") + error.what());
        SaveStartingValues();
    } catch (const Engine::SaveFileNotFoundError& error) {
        Engine::Log::Error(std::string("File not found: ") + error.what());
        SaveStartingValues();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("An error occurred: ") + error.what());
    }
}

void PerksSaveManager::SaveStartingValues() {
    // Nothing is lost when this first save fails (there was nothing stored to lose), and the manager
    // must exist all the same: the failure is logged and the next change saves again.
    try {
        SavePerksData();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Could not save the starting booster counts: ") + error.what());
    }
}

void PerksSaveManager::SavePerksData() {
    Engine::SaveFile::Save(key, _perksSaveData);
}

void PerksSaveManager::Dispose() {
    if (!_subscribed)
        return;
    PerksEventBus::Unsubscribe(PerksEventType::ChangeBomb, this, &PerksSaveManager::SavePerksData);
    PerksEventBus::Unsubscribe(PerksEventType::ChangeHint, this, &PerksSaveManager::SavePerksData);
    _subscribed = false;
}

}  // namespace CoreTemplate::Scripts
