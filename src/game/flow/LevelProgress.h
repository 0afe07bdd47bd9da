#pragma once

#include <cstdint>

#include "engine/storage/SaveFile.h"

namespace Game::Flow {

/// The level a start loads and the number it shows: the pair the stored preferences keep under
/// "LevelToLoad" and "LevelToLoadDisplayed", kept also in the save file under "levelProgress" so
/// that a win commits it in one write with the coins it pays.
struct LevelProgress {
    /// Save-file key of the record.
    static constexpr const char* key = "levelProgress";

    BOLTFALL_SAVED_MEMBERS(LevelProgress, levelToLoad, levelToLoadDisplayed)

    /// Build index of the level.
    std::int32_t levelToLoad = 1;
    /// The number shown for it; it grows by one with every won level, so of two records the one
    /// with the higher number is the later.
    std::int32_t levelToLoadDisplayed = 1;

    bool operator==(const LevelProgress&) const = default;
};

}  // namespace Game::Flow
