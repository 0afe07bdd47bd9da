#include "ui/ShopButton.h"

#include "core/ServiceLocator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "ui/PanelManager.h"
#include "ui/ShopPanel.h"

namespace Game::UI {

void ShopButton::Start() {
    _button = Engine::Ref<Engine::Button>(Owner().GetComponent<Engine::Button>());
    if (Engine::Button* button = _button.Get()) {
        button->OnClick.Add(this, &ShopButton::OnClick);
    } else {
        Engine::Log::Error("ShopButton '" + Owner().Path() + "' has no Button on its object");
    }
}

void ShopButton::OnClick() {
    auto& panels = CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
    if (ShopPanel* shop = panels.GetPanel<ShopPanel>()) {
        shop->Open();
        shop->SetCloseBtnVisibility(true);
    }
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ShopButton)
