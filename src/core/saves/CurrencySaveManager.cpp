#include "core/saves/CurrencySaveManager.h"

#include <filesystem>
#include <optional>

#include "core/events/GameEvents.h"
#include "core/saves/ISavedWithWallet.h"
#include "core/saves/LoadOrCreate.h"
#include "core/saves/SaveFaults.h"
#include "engine/core/World.h"

namespace CoreTemplate::Scripts {
namespace {

// What the last failed save of a manager could not write, for the manager of the next level (the
// services are made anew with each level): it takes these values over the file's older ones and
// saves them again, so a full disk costs no coins while the game runs.
struct Unsaved {
    int generation;
    std::filesystem::path file;
    CurrencySaveData data;
};

std::optional<Unsaved>& UnsavedValues() {
    static std::optional<Unsaved> unsaved;
    return unsaved;
}

}  // namespace

CurrencySaveManager::CurrencySaveManager() {
    LoadPlayerData();
    if (UnsavedValues() && UnsavedValues()->generation == SaveFaults::Generation() &&
        UnsavedValues()->file == Engine::SaveSettings{}.FilePath()) {
        _currencySaveData = UnsavedValues()->data;
        SaveAfterChange();
    }
    CurrencyEventBus::Subscribe(CurrencyEventType::MoneyOnChange, this,
                                &CurrencySaveManager::SaveAfterChange);
    CurrencyEventBus::Subscribe(CurrencyEventType::GemsOnChange, this, &CurrencySaveManager::SaveAfterChange);
    CurrencyEventBus::Subscribe(CurrencyEventType::TicketsOnChange, this,
                                &CurrencySaveManager::SaveAfterChange);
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
    Engine::SaveWriter writer;
    writer.Write(key, _currencySaveData);
    if (Engine::World::HasCurrent()) {
        for (const ISavedWithWallet* companion :
             Engine::World::Current().FindAll<ISavedWithWallet>(Engine::Include::Inactive)) {
            companion->WriteWithWallet(writer);
        }
    }
    writer.Commit();
    SaveFaults::Succeeded();
    UnsavedValues().reset();
}

void CurrencySaveManager::SaveAfterChange() {
    // A balance that cannot be written stays in memory and goes out with the next change; the
    // change itself (a win, a purchase) must not fail with it.
    try {
        SavePlayerData();
    } catch (const std::exception& error) {
        UnsavedValues() =
            Unsaved{SaveFaults::Generation(), Engine::SaveSettings{}.FilePath(), _currencySaveData};
        SaveFaults::Report("The wallet", error);
    }
}

void CurrencySaveManager::Dispose() {
    // A disposed manager's wallet is no longer the game's: saving it on later currency events would
    // write stale balances (and, once the manager is freed, call into freed memory).
    if (!_subscribed)
        return;
    CurrencyEventBus::Unsubscribe(CurrencyEventType::MoneyOnChange, this,
                                  &CurrencySaveManager::SaveAfterChange);
    CurrencyEventBus::Unsubscribe(CurrencyEventType::GemsOnChange, this,
                                  &CurrencySaveManager::SaveAfterChange);
    CurrencyEventBus::Unsubscribe(CurrencyEventType::TicketsOnChange, this,
                                  &CurrencySaveManager::SaveAfterChange);
    _subscribed = false;
}

}  // namespace CoreTemplate::Scripts
