#include "ui/RestartButton.h"

#include "engine/core/TypeRegistry.h"
#include "game/flow/SceneController.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void RestartButton::OnClick() {
    if (Game::Flow::SceneController* loader = RunningLoader("RestartButton"))
        loader->ReloadScene();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::RestartButton)
