#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Game::UI {

/// A stand-alone restart button, wherever the layout puts one: its click loads the current level
/// again. No panel is closed first; the level's whole UI goes with the level.
class RestartButton : public Engine::Component {
protected:
    /// Finds the button on its own object and listens to it.
    void Start() override;

private:
    void OnClick();

    Engine::Ref<Engine::Button> _button;
};

}  // namespace Game::UI
