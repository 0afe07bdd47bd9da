#include "ui/ShopPanel.h"

#include "core/ServiceLocator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "ui/MainMenuPanel.h"
#include "ui/MapPanel.h"
#include "ui/PanelManager.h"

namespace Game::UI {

void ShopPanel::Describe(Engine::FieldList<ShopPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("closeBtn", &ShopPanel::closeBtn);
}

void ShopPanel::Start() {
    Engine::SceneObject* object = closeBtn.Get();
    if (!object)
        return;
    if (Engine::Button* button = object->GetComponent<Engine::Button>()) {
        button->OnClick.Add(this, &ShopPanel::OnCloseClicked);
    } else {
        Engine::Log::Error("ShopPanel '" + Owner().Path() + "': closeBtn '" + object->Path() +
                           "' carries no Button");
    }
}

void ShopPanel::OnCloseClicked() {
    // Shown over the menu without the map (the shop tab had replaced it), closing alone would leave
    // the menu empty with the shop tab still lit: go back to the map as its tab does.
    auto& panels = CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
    MainMenuPanel* menu = panels.GetPanel<MainMenuPanel>();
    const MapPanel* map = panels.GetPanel<MapPanel>();
    if (menu && map && menu->Owner().ActiveInHierarchy() && !map->Owner().ActiveSelf()) {
        menu->OnMapTabClicked();
        return;
    }
    Close();
}

bool ShopPanel::GoBack() {
    if (!IsCloseBtnVisible())
        return false;
    OnCloseClicked();
    return true;
}

void ShopPanel::SetCloseBtnVisibility(bool isVisible) {
    if (Engine::SceneObject* object = closeBtn.Get())
        object->SetActive(isVisible);
}

bool ShopPanel::IsCloseBtnVisible() const {
    const Engine::SceneObject* object = closeBtn.Get();
    return object && object->ActiveSelf();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ShopPanel)
