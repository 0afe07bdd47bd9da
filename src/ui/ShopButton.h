#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Game::UI {

/// A stand-alone shop button, wherever the layout puts one: its click opens the shop with the
/// shop's own close button shown, so the shop can be left without the menu's tabs.
class ShopButton : public Engine::Component {
protected:
    /// Finds the button on its own object and listens to it.
    void Start() override;

private:
    void OnClick();

    Engine::Ref<Engine::Button> _button;
};

}  // namespace Game::UI
