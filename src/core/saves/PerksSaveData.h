#pragma once

#include <cstdint>

#include "engine/storage/SaveFile.h"

namespace CoreTemplate::Scripts {

/// The booster inventory: bombs and hints, never below zero; every adjustment is published on the
/// perks bus after the count changed. A new player starts with 3 bombs and 1 hint.
class PerksSaveData {
public:
    BOLTFALL_SAVED_MEMBERS(PerksSaveData, bombs, hint)

    /// Bombs held.
    std::int32_t Bombs() const { return bombs; }
    /// Hints held.
    std::int32_t Hint() const { return hint; }

    /// Adds `countToAdd` bombs (negative to use), never below 0; using more than held logs an
    /// error. Always publishes ChangeBomb.
    void AdjustBombsCount(std::int32_t countToAdd);
    /// The same for hints; always publishes ChangeHint.
    void AdjustHintsCount(std::int32_t hintsToAdd);

    /// Whether at least `count` bombs are held.
    bool HasEnoughBombs(std::int32_t count) const { return bombs >= count; }
    /// Whether at least `count` hints are held.
    bool HasEnoughHints(std::int32_t count) const { return hint >= count; }

private:
    std::int32_t bombs = 3;
    std::int32_t hint = 1;
};

}  // namespace CoreTemplate::Scripts
