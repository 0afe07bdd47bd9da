#pragma once

#include "ui/MainMenuButton.h"

namespace Game::UI {

/// The level-map tab of the main menu; it starts selected.
class MapMenuButton : public MainMenuButton {
protected:
    /// Starts selected.
    void Start() override;
};

}  // namespace Game::UI
