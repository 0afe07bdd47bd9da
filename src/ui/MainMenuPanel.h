#pragma once

#include "engine/core/Object.h"
#include "ui/MapMenuButton.h"
#include "ui/Panel.h"
#include "ui/ShopMenuButton.h"

namespace Game::UI {

/// The first screen of a level: the level map and the shop behind two tabs, the map selected at
/// start. Each time it is enabled it publishes the Menu state, which keeps the camera and the
/// structure still behind it.
class MainMenuPanel : public Panel {
public:
    /// Opens the shop (with its close button hidden: the tabs are the way out) and closes the map.
    void OnShopTabClicked();
    /// Opens the map and closes the shop.
    void OnMapTabClicked();

    static void Describe(Engine::FieldList<MainMenuPanel>& fields);

protected:
    /// Listens to both tabs.
    void Start() override;
    /// The close-outside wiring, then the Menu state.
    void OnEnable() override;

private:
    /// The shop tab.
    Engine::Ref<Game::UI::ShopMenuButton> ShopMenuButton;
    /// The level-map tab.
    Engine::Ref<Game::UI::MapMenuButton> MapMenuButton;
};

}  // namespace Game::UI
