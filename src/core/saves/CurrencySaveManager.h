#pragma once

#include "core/IService.h"
#include "core/saves/CurrencySaveData.h"

namespace CoreTemplate::Scripts {

/// The service that owns the wallet: loads it from the save file under "playerSaveData" when
/// constructed and saves it after every announced balance change. A save that cannot be written
/// after a change is reported (SaveFaults) and the balance kept in memory for the next save.
class CurrencySaveManager : public IService {
public:
    /// Save-file key of the wallet.
    static constexpr const char* key = "playerSaveData";

    /// Creates an empty wallet, loads it, then listens to the three currency events.
    CurrencySaveManager();
    ~CurrencySaveManager() override;
    CurrencySaveManager(const CurrencySaveManager&) = delete;
    CurrencySaveManager& operator=(const CurrencySaveManager&) = delete;

    /// The wallet (created with the manager, never replaced).
    ::CoreTemplate::Scripts::CurrencySaveData& CurrencySaveData() { return _currencySaveData; }
    const ::CoreTemplate::Scripts::CurrencySaveData& CurrencySaveData() const { return _currencySaveData; }

    /// Overwrites the wallet from the save file; logs "Key not found: ", "File not found: " (then
    /// saves; a failed save is logged, not raised) or "An error occurred: " (no save) with the
    /// serializer's message.
    void LoadPlayerData();
    /// Writes the wallet under "playerSaveData", in one commit with the keys of every
    /// ISavedWithWallet of the loaded scenes; write errors propagate to the caller.
    void SavePlayerData();

    /// Stops saving on currency events.
    void Dispose() override;

private:
    // The save after an announced change: a failure is reported to SaveFaults, not raised.
    void SaveAfterChange();

    ::CoreTemplate::Scripts::CurrencySaveData _currencySaveData;
    bool _subscribed = false;
};

}  // namespace CoreTemplate::Scripts
