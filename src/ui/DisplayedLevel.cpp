#include "ui/DisplayedLevel.h"

#include <string>

#include "engine/core/Log.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/SceneController.h"
#include "ui/MainCanvas.h"

namespace Game::UI {

namespace {
// The loader of the first scene, never made here: a loader made on demand would load the stored
// level beside the one already on screen.
Game::Flow::SceneController* Loader() {
    Game::Flow::SceneController* loader = Game::Flow::SceneController::Existing();
    if (!loader)
        Engine::Log::Warning("No level loader is running; the UI shows level 1");
    return loader;
}
}  // namespace

std::int32_t LevelToLoad() {
    const Game::Flow::SceneController* loader = Loader();
    return loader ? loader->LevelToLoad() : 1;
}

std::int32_t DisplayedLevel() {
    if (MainCanvas* canvas = MainCanvas::Existing())
        return canvas->LevelDisplayed();
    return LoaderDisplayedLevel();
}

std::int32_t LoaderDisplayedLevel() {
    const Game::Flow::SceneController* loader = Loader();
    if (!loader)
        return 1;
    if (const auto* game = dynamic_cast<const Game::Flow::GameSceneController*>(loader))
        return game->LevelToLoadDisplayed();
    Engine::Log::Warning("The level loader keeps no displayed level number; showing the level to load");
    return loader->LevelToLoad();
}

Game::Flow::SceneController* RunningLoader(const char* caller) {
    Game::Flow::SceneController* loader = Game::Flow::SceneController::Existing();
    if (!loader)
        Engine::Log::Error(std::string(caller) + ": no level loader is running; nothing is loaded");
    return loader;
}

}  // namespace Game::UI
