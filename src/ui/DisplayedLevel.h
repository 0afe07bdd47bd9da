#pragma once

#include <cstdint>

namespace Game::UI {

// The two level numbers the UI shows and tests, read from the scene controller.

/// The stored level to load (its build index): 1 is the first level.
std::int32_t LevelToLoad();
/// The number of the level being played, as shown to the player: the main canvas's (see
/// MainCanvas::LevelDisplayed), or the loader's when there is no canvas.
std::int32_t DisplayedLevel();
/// The loader's displayed level number now. When the scene controller is not the game's loader,
/// which keeps that number, the level to load stands in for it (with a warning).
std::int32_t LoaderDisplayedLevel();

}  // namespace Game::UI
