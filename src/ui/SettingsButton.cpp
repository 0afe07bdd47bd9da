/*
 * Opens the settings panel through the PanelManager service, so the button needs no reference to
 * the panel itself.
 */
#include "ui/SettingsButton.h"

#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"

namespace Game::UI {

void SettingsButton::OnClick() {
    CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>().Open<SettingsPanel>(false);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::SettingsButton)
