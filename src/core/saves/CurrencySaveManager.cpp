#include "core/saves/CurrencySaveManager.h"

#include "core/events/GameEvents.h"
#include "core/saves/LoadOrCreate.h"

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
    LoadOrCreate(
        key, _currencySaveData, [this] { SavePlayerData(); }, "wallet");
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
