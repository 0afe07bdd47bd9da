#pragma once

#include "ui/ClickButton.h"

namespace Game::UI {

/// A stand-alone settings button, wherever the layout puts one: its click opens the settings panel.
class SettingsButton : public ClickButton {
protected:
    void OnClick() override;
};

}  // namespace Game::UI
