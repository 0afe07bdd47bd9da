/*
 * Ties the booster inventory to the save file. The constructor loads it, and from then on a bomb
 * or hint event writes the whole inventory again until Dispose.
 */
#include "core/saves/PerksSaveManager.h"

#include "core/events/GameEvents.h"
#include "core/saves/LoadOrCreate.h"

namespace CoreTemplate::Scripts {

PerksSaveManager::PerksSaveManager() {
    // Loading comes before subscribing, so an event cannot overwrite the stored counts with the
    // starting ones.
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
    LoadOrCreate(
        key, _perksSaveData, [this] { SavePerksData(); }, "booster counts");
}

void PerksSaveManager::SavePerksData() {
    Engine::SaveFile::Save(key, _perksSaveData);
}

void PerksSaveManager::Dispose() {
    // Makes a second call, such as the destructor's after an explicit Dispose, do nothing.
    if (!_subscribed)
        return;
    PerksEventBus::Unsubscribe(PerksEventType::ChangeBomb, this, &PerksSaveManager::SavePerksData);
    PerksEventBus::Unsubscribe(PerksEventType::ChangeHint, this, &PerksSaveManager::SavePerksData);
    _subscribed = false;
}

}  // namespace CoreTemplate::Scripts
