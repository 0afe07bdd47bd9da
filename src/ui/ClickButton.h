#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Game::UI {

/// Base of the stand-alone buttons that do one thing when clicked: when it starts it finds the
/// Button on its own object and runs OnClick at each of its clicks. Without a Button there it logs
/// an error naming the component and the object, and stays idle.
class ClickButton : public Engine::Component {
protected:
    /// Finds the button on its own object and listens to it.
    void Start() override;
    /// What a click does.
    virtual void OnClick() = 0;

private:
    Engine::Ref<Engine::Button> _button;
};

}  // namespace Game::UI
