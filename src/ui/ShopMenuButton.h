#pragma once

#include "ui/MainMenuButton.h"

namespace Game::UI {

/// The shop tab of the main menu; it starts deselected.
class ShopMenuButton : public MainMenuButton {
protected:
    /// Starts deselected.
    void Start() override;
};

}  // namespace Game::UI
