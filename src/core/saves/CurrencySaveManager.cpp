#include "core/saves/CurrencySaveManager.h"

#include "core/events/GameEvents.h"
#include "engine/core/Log.h"

namespace CoreTemplate::Scripts {

CurrencySaveManager::CurrencySaveManager() {
    LoadPlayerData();
    CurrencyEventBus::Subscribe(CurrencyEventType::MoneyOnChange, this, &CurrencySaveManager::SavePlayerData);
    CurrencyEventBus::Subscribe(CurrencyEventType::GemsOnChange, this, &CurrencySaveManager::SavePlayerData);
    CurrencyEventBus::Subscribe(CurrencyEventType::TicketsOnChange, this,
                                &CurrencySaveManager::SavePlayerData);
    _subscribed = true;
}

CurrencySaveManager::~CurrencySaveManager() {
    Dispose();
}

void CurrencySaveManager::LoadPlayerData() {
    try {
        Engine::SaveFile::Load(key, _currencySaveData);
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

void CurrencySaveManager::SaveStartingValues() {
    // Nothing is lost when this first save fails (there was nothing stored to lose), and the manager
    // must exist all the same: the failure is logged and the next change saves again.
    try {
        SavePlayerData();
    } catch (const std::exception& error) {
        Engine::Log::Error(std::string("Could not save the starting wallet: ") + error.what());
    }
}

void CurrencySaveManager::SavePlayerData() {
    Engine::SaveFile::Save(key, _currencySaveData);
}

void CurrencySaveManager::Dispose() {
    // A disposed manager's wallet is no longer the game's: saving it on later currency events would
    // write stale balances (and, once the manager is freed, call into freed memory).
    if (!_subscribed)
        return;
    CurrencyEventBus::Unsubscribe(CurrencyEventType::MoneyOnChange, this,
                                  &CurrencySaveManager::SavePlayerData);
    CurrencyEventBus::Unsubscribe(CurrencyEventType::GemsOnChange, this,
                                  &CurrencySaveManager::SavePlayerData);
    CurrencyEventBus::Unsubscribe(CurrencyEventType::TicketsOnChange, this,
                                  &CurrencySaveManager::SavePlayerData);
    _subscribed = false;
}

}  // namespace CoreTemplate::Scripts
