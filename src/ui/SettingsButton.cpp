#include "ui/SettingsButton.h"

#include "core/ServiceLocator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"

namespace Game::UI {

void SettingsButton::Start() {
    _button = Engine::Ref<Engine::Button>(Owner().GetComponent<Engine::Button>());
    if (Engine::Button* button = _button.Get()) {
        button->OnClick.Add(this, &SettingsButton::OnClick);
    } else {
        Engine::Log::Error("SettingsButton '" + Owner().Path() + "' has no Button on its object");
    }
}

void SettingsButton::OnClick() {
    CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>().Open<SettingsPanel>(false);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::SettingsButton)
