#include "ui/DisplayedLevel.h"

#include "engine/core/Log.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/SceneController.h"
#include "ui/MainCanvas.h"

namespace Game::UI {

std::int32_t LevelToLoad() {
    return Game::Flow::SceneController::I().LevelToLoad();
}

std::int32_t DisplayedLevel() {
    if (MainCanvas* canvas = MainCanvas::Existing())
        return canvas->LevelDisplayed();
    return LoaderDisplayedLevel();
}

std::int32_t LoaderDisplayedLevel() {
    Game::Flow::SceneController& controller = Game::Flow::SceneController::I();
    if (auto* game = dynamic_cast<Game::Flow::GameSceneController*>(&controller))
        return game->LevelToLoadDisplayed();
    Engine::Log::Warning("The scene controller keeps no displayed level number; showing the level to load");
    return controller.LevelToLoad();
}

}  // namespace Game::UI
