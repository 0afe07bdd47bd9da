#include "ui/RestartButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/SceneController.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void RestartButton::Start() {
    _button = Engine::Ref<Engine::Button>(Owner().GetComponent<Engine::Button>());
    if (Engine::Button* button = _button.Get()) {
        button->OnClick.Add(this, &RestartButton::OnClick);
    } else {
        Engine::Log::Error("RestartButton '" + Owner().Path() + "' has no Button on its object");
    }
}

void RestartButton::OnClick() {
    if (Game::Flow::SceneController* loader = RunningLoader("RestartButton"))
        loader->ReloadScene();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::RestartButton)
