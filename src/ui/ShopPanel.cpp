#include "ui/ShopPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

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
        button->OnClick.Add(this, &ShopPanel::Close);
    } else {
        Engine::Log::Error("ShopPanel '" + Owner().Path() + "': closeBtn '" + object->Path() +
                           "' carries no Button");
    }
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
