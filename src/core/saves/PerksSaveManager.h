#pragma once

#include "core/IService.h"
#include "core/saves/PerksSaveData.h"

namespace CoreTemplate::Scripts {

/// The service that owns the booster inventory: loads it from the save file under
/// "perksSaveData" when constructed and saves it after every adjustment until disposed. A save
/// that cannot be written is reported (SaveFaults) and the counts kept in memory for the next one.
class PerksSaveManager : public IService {
public:
    /// Save-file key of the inventory.
    static constexpr const char* key = "perksSaveData";

    /// Creates the starting inventory (3 bombs, 1 hint), loads it, then listens to ChangeBomb and ChangeHint.
    PerksSaveManager();
    ~PerksSaveManager() override;
    PerksSaveManager(const PerksSaveManager&) = delete;
    PerksSaveManager& operator=(const PerksSaveManager&) = delete;

    /// The inventory (created with the manager, never replaced).
    ::CoreTemplate::Scripts::PerksSaveData& PerksSaveData() { return _perksSaveData; }
    const ::CoreTemplate::Scripts::PerksSaveData& PerksSaveData() const { return _perksSaveData; }

    /// Overwrites the inventory from the save file; logs "Key not found: ", "File not found: "
    /// (then saves; a failed save is logged, not raised) or "An error occurred: " (no save) with the
    /// serializer's message.
    void LoadPerksData();
    /// Writes the inventory under "perksSaveData"; write errors propagate to the caller.
    void SavePerksData();

    /// Stops saving on perks events.
    void Dispose() override;

private:
    // The save after a change: a failure is reported to SaveFaults, not raised.
    void SaveAfterChange();

    ::CoreTemplate::Scripts::PerksSaveData _perksSaveData;
    bool _subscribed = false;
};

}  // namespace CoreTemplate::Scripts
