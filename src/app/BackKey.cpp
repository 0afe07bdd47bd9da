#include "app/BackKey.h"

#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"

namespace Boltfall {

using CoreTemplate::Scripts::ServiceLocator;
using Game::UI::PanelManager;
using Game::UI::SettingsPanel;

void BackKey::Describe(Engine::FieldList<BackKey>&) {}

void BackKey::Update() {
    if (!Engine::Input::GetKeyDown(Engine::Key::Escape) || !ServiceLocator::HasService<PanelManager>())
        return;
    PanelManager& panels = ServiceLocator::GetService<PanelManager>();
    if (panels.GoBack())
        return;
    if (panels.Has<SettingsPanel>())
        panels.Open<SettingsPanel>();
}

}  // namespace Boltfall

BOLTFALL_REGISTER_COMPONENT(Boltfall::BackKey)
