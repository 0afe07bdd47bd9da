#pragma once

#include "ui/ClickButton.h"

namespace Game::UI {

/// A stand-alone restart button, wherever the layout puts one: its click loads the current level
/// again. No panel is closed first; the level's whole UI goes with the level.
class RestartButton : public ClickButton {
protected:
    void OnClick() override;
};

}  // namespace Game::UI
