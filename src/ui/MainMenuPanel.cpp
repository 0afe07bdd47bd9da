/*
 * Switches between the map and the shop, two separate panels reached through the PanelManager.
 * Start connects the tab buttons; each click handler then opens one panel, closes the other and
 * sets both highlights to match. No current tab is stored, so each handler sets both sides
 * whatever was shown before.
 */
#include "ui/MainMenuPanel.h"

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "ui/MapPanel.h"
#include "ui/PanelManager.h"
#include "ui/ShopPanel.h"

namespace Game::UI {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;

namespace {
PanelManager& Panels() {
    return CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
}
}  // namespace

void MainMenuPanel::Describe(Engine::FieldList<MainMenuPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("ShopMenuButton", &MainMenuPanel::ShopMenuButton)
        .Field("MapMenuButton", &MainMenuPanel::MapMenuButton);
}

void MainMenuPanel::Start() {
    Game::UI::ShopMenuButton* shop = ShopMenuButton.Get();
    Game::UI::MapMenuButton* map = MapMenuButton.Get();
    // A missing part is logged but does not stop the setup: the checks below connect whatever is
    // there, so one tab can work without the other.
    if (!shop || !map || !shop->Button() || !map->Button()) {
        Engine::Log::Error("MainMenuPanel '" + Owner().Path() +
                           "' needs a ShopMenuButton and a MapMenuButton, each with its button");
    }
    if (shop && shop->Button())
        shop->Button()->OnClick.Add(this, &MainMenuPanel::OnShopTabClicked);
    if (map && map->Button())
        map->Button()->OnClick.Add(this, &MainMenuPanel::OnMapTabClicked);
}

void MainMenuPanel::OnEnable() {
    // The base version connects the close-outside button; an override without this call would
    // leave that button dead.
    Panel::OnEnable();
    // The state is passed twice: once as the event to raise, once as the argument its subscribers
    // receive.
    GameStateEventBus::Publish(GameStateEventType::Menu, GameStateEventType::Menu);
}

void MainMenuPanel::OnShopTabClicked() {
    PanelManager& panels = Panels();
    // The pointer is kept because the same panel is needed again below, to hide its close button.
    ShopPanel* shopPanel = panels.GetPanel<ShopPanel>();
    if (shopPanel)
        shopPanel->Open();
    panels.Close<MapPanel>(false);
    if (Game::UI::ShopMenuButton* shop = ShopMenuButton.Get())
        shop->Select();
    if (Game::UI::MapMenuButton* map = MapMenuButton.Get())
        map->DeSelect();
    if (shopPanel)
        shopPanel->SetCloseBtnVisibility(false);
}

void MainMenuPanel::OnMapTabClicked() {
    PanelManager& panels = Panels();
    panels.Open<MapPanel>(false);
    panels.Close<ShopPanel>(false);
    if (Game::UI::ShopMenuButton* shop = ShopMenuButton.Get())
        shop->DeSelect();
    if (Game::UI::MapMenuButton* map = MapMenuButton.Get())
        map->Select();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::MainMenuPanel)
