#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Game::UI {

/// A stand-alone settings button, wherever the layout puts one: its click opens the settings panel.
class SettingsButton : public Engine::Component {
protected:
    /// Finds the button on its own object and listens to it.
    void Start() override;

private:
    void OnClick();

    Engine::Ref<Engine::Button> _button;
};

}  // namespace Game::UI
