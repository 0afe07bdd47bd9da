/*
 * Opens the shop through PanelManager, using GetPanel instead of its Open because the panel itself
 * is needed afterwards to show the close button.
 */
#include "ui/ShopButton.h"

#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "ui/PanelManager.h"
#include "ui/ShopPanel.h"

namespace Game::UI {

void ShopButton::OnClick() {
    auto& panels = CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
    if (ShopPanel* shop = panels.GetPanel<ShopPanel>()) {
        shop->Open();
        shop->SetCloseBtnVisibility(true);
    }
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ShopButton)
