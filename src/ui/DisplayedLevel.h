#pragma once

#include <cstdint>

namespace Engine {
class Component;
}

namespace Game::Flow {
class SceneController;
}

namespace Game::UI {

// What the UI reads from the level loader of the first scene. The loader is looked up, never made:
// one made on demand would load the stored level beside the one on screen. Without a loader (a
// level started alone from its file) the UI shows that level's place in the build list.

/// The build index of a loaded scene that is a level of the build list (1 is the first level),
/// or 1 when none is: what a level started alone counts as.
std::int32_t LevelStartedAlone();
/// The stored level to load (its build index): 1 is the first level.
std::int32_t LevelToLoad();
/// The number of the level being played, as shown to the player: the main canvas's (see
/// MainCanvas::LevelDisplayed), or the loader's when there is no canvas.
std::int32_t DisplayedLevel();
/// The loader's displayed level number now. When the scene controller is not the game's loader,
/// which keeps that number, the level to load stands in for it (with a warning).
std::int32_t LoaderDisplayedLevel();
/// Plays the level again: through the running level loader, or, for a level started alone, by
/// loading its file alone again (in play) after this frame. `who` names the asking button in errors.
void ReloadLevel(const Engine::Component& caller, const char* who);
/// Goes on to the next level: through the running level loader, or, for a level started alone
/// from the build list, by loading the next level of the list alone (the first after the last).
void LoadNextLevel(const Engine::Component& caller, const char* who);

}  // namespace Game::UI
