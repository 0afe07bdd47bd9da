/*
 * Makes the booster buttons panel follow this one: each override runs the base step first, then
 * opens or closes the other panel through PanelManager.
 */
#include "ui/SpecialGameplayPanel.h"

#include <string>

#include "core/ServiceLocator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "ui/BoosterButtonsPanel.h"
#include "ui/DisplayedLevel.h"
#include "ui/PanelManager.h"

namespace Game::UI {

void SpecialGameplayPanel::Describe(Engine::FieldList<SpecialGameplayPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("levelText", &SpecialGameplayPanel::levelText);
}

void SpecialGameplayPanel::Open() {
    Panel::Open();
    CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>().Open<BoosterButtonsPanel>(false);
}

void SpecialGameplayPanel::Close() {
    // This panel's OnClose listeners run in here, before the booster panel is told to close.
    Panel::Close();
    CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>().Close<BoosterButtonsPanel>(false);
}

void SpecialGameplayPanel::Start() {
    // The level number is read once, in Start, so reopening the panel does not refresh it.
    if (Engine::RichTextLabel* label = levelText.Get())
        label->SetText(LevelPrefix + std::to_string(DisplayedLevel()));
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::SpecialGameplayPanel)
