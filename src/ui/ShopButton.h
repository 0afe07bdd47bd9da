#pragma once

#include "ui/ClickButton.h"

namespace Game::UI {

/// A stand-alone shop button, wherever the layout puts one: its click opens the shop with the
/// shop's own close button shown, so the shop can be left without the menu's tabs.
class ShopButton : public ClickButton {
protected:
    void OnClick() override;
};

}  // namespace Game::UI
