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
    fields.Field("closeBtn", &ShopPanel::closeBtn)
        .Field("message", &ShopPanel::message)
        .Field("messageText", &ShopPanel::messageText);
}

void ShopPanel::Start() {
    HideMessage();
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

void ShopPanel::SetCloseBtnVisibility(bool isVisible) {
    if (Engine::SceneObject* object = closeBtn.Get())
        object->SetActive(isVisible);
}

void ShopPanel::ShowMessage(const std::string& text) {
    Engine::SceneObject* box = message.Get();
    if (!box)
        return;
    if (Engine::RichTextLabel* label = messageText.Get())
        label->SetText(text);
    box->SetActive(true);
    StopRoutine(_hideMessage);
    _hideMessage = StartRoutine(HideMessageLater());
}

bool ShopPanel::IsMessageShown() const {
    const Engine::SceneObject* box = message.Get();
    return box && box->ActiveInHierarchy();
}

void ShopPanel::OnDisable() {
    Panel::OnDisable();
    HideMessage();
}

void ShopPanel::HideMessage() {
    if (Engine::SceneObject* box = message.Get())
        box->SetActive(false);
}

Engine::Routine ShopPanel::HideMessageLater() {
    co_await Engine::WaitForSeconds{MessageSeconds};
    HideMessage();
}

bool ShopPanel::IsCloseBtnVisible() const {
    const Engine::SceneObject* object = closeBtn.Get();
    return object && object->ActiveSelf();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ShopPanel)
