#include "core/saves/NewSaveManager.h"

#include <algorithm>

#include "core/CoroutineRunner.h"
#include "core/Log.h"
#include "core/events/GameEvents.h"
#include "core/saves/SaveFaults.h"

namespace CoreTemplate::Scripts {

NewSaveManager::NewSaveManager(float delay) : _settings(), _delay(delay) {
    Log::Info("NewSaveManager initialized");
    SaveEventBus::Subscribe(SaveEventType::Immediately, this, &NewSaveManager::SaveReportingFaults);
    SaveEventBus::Subscribe(SaveEventType::Delayed, this, &NewSaveManager::SaveGameDataDelayed);
    _subscribed = true;
}

NewSaveManager::~NewSaveManager() {
    // The bus holds plain pointers to this object; a manager freed without Dispose must not stay on it.
    Dispose();
}

void NewSaveManager::Save() {
    Engine::SaveWriter writer(_settings);
    const std::vector<ISaveable*> saveables = _saveables;
    try {
        for (ISaveable* saveable : saveables)
            saveable->SaveData(writer);
        writer.Commit();
    } catch (...) {
        writer.Close();
        throw;
    }
    writer.Close();
    SaveFaults::Succeeded();
}

void NewSaveManager::SaveReportingFaults() {
    // A file that cannot be written is the storage's fault, not the game's: it is reported and the
    // values go out with the next save. A saveable that fails on its own still raises.
    try {
        Save();
    } catch (const Engine::SaveWriteError& error) {
        SaveFaults::Report("The game data", error);
    }
}

Engine::Routine NewSaveManager::SaveRoutine(Engine::LifeId alive, NewSaveManager* manager, float delay) {
    co_await Engine::WaitForSeconds{delay};
    if (alive.Alive())
        manager->SaveReportingFaults();
}

void NewSaveManager::SaveGameDataDelayed() {
    CoroutineRunner::I().RunCoroutine(SaveCoroutineId, SaveRoutine(_life.Id(), this, _delay));
}

void NewSaveManager::Load() {
    if (!Engine::SaveFile::Exists(_settings))
        SaveReportingFaults();
    const std::vector<ISaveable*> saveables = _saveables;
    for (ISaveable* saveable : saveables)
        saveable->LoadData();
}

void NewSaveManager::RegisterSaveable(ISaveable& saveable) {
    if (std::find(_saveables.begin(), _saveables.end(), &saveable) == _saveables.end()) {
        _saveables.push_back(&saveable);
    }
}

void NewSaveManager::UnregisterSaveable(ISaveable& saveable) {
    std::erase(_saveables, &saveable);
}

void NewSaveManager::UnregisterAll() {
    const std::vector<ISaveable*> saveables = _saveables;
    for (ISaveable* saveable : saveables)
        UnregisterSaveable(*saveable);
}

void NewSaveManager::Dispose() {
    if (!_subscribed)
        return;
    SaveEventBus::Unsubscribe(SaveEventType::Immediately, this, &NewSaveManager::SaveReportingFaults);
    SaveEventBus::Unsubscribe(SaveEventType::Delayed, this, &NewSaveManager::SaveGameDataDelayed);
    _subscribed = false;
}

}  // namespace CoreTemplate::Scripts
