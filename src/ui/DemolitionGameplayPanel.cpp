/*
 * Drives the level display from two sources: the structure's screw count when the panel is
 * enabled, and demolition events while it stays enabled. Each event carries both the bar's
 * progress and the screw counts, so SetProgress updates the two together. Open and Close also pass
 * the request on to the booster buttons through the PanelManager, after the base step.
 */
#include "ui/DemolitionGameplayPanel.h"

#include "core/ServiceLocator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/structures/Structure.h"
#include "ui/BoosterButtonsPanel.h"
#include "ui/DisplayedLevel.h"
#include "ui/PanelManager.h"

namespace Game::UI {

using CoreTemplate::Scripts::DemolishData;
using CoreTemplate::Scripts::DemolishEventBus;
using CoreTemplate::Scripts::DemolishEventType;

namespace {
// Rich text tags that wrap the number alone, so the words after it keep the label's own colour.
const std::string ScrewsColorOpen = "<color=#44DB45>";
const std::string ScrewsColorClose = "</color>";
}  // namespace

void DemolitionGameplayPanel::Describe(Engine::FieldList<DemolitionGameplayPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("progressBar", &DemolitionGameplayPanel::progressBar)
        .Field("levelText", &DemolitionGameplayPanel::levelText)
        .Field("screwsText", &DemolitionGameplayPanel::screwsText);
}

std::string DemolitionGameplayPanel::ScrewsLeftText(std::int32_t screwsLeft) {
    // Zero takes the singular form too: 0 gives "0 screw left", 1 gives "1 screw left" and 2 gives
    // "2 screws left", with the number inside the colour tags.
    return ScrewsColorOpen + std::to_string(screwsLeft) + ScrewsColorClose +
           (screwsLeft < 2 ? " screw left" : " screws left");
}

void DemolitionGameplayPanel::Open() {
    Panel::Open();
    CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>().Open<BoosterButtonsPanel>(false);
}

void DemolitionGameplayPanel::Close() {
    Panel::Close();
    CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>().Close<BoosterButtonsPanel>(false);
}

void DemolitionGameplayPanel::Start() {
    // The empty bar is set directly, while later changes go through AnimateProgress. Start does
    // this once, so showing the panel again resets neither the bar nor the level number.
    if (ProgressBarUI* bar = progressBar.Get())
        bar->SetProgress(0.0f);
    if (Engine::RichTextLabel* label = levelText.Get())
        label->SetText(LevelPrefix + std::to_string(DisplayedLevel()));
}

void DemolitionGameplayPanel::OnEnable() {
    // Read, never made: a structure created here would outlive the level in the first scene.
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    // Without a structure the count is 0 until the first progress event brings real numbers.
    SetScrewsLeftText(structure ? structure->ConnectorsTotalCount : 0);
    DemolishEventBus::Subscribe(DemolishEventType::DemolishProgressChanged, this,
                                &DemolitionGameplayPanel::SetProgress);
}

void DemolitionGameplayPanel::OnDisable() {
    DemolishEventBus::Unsubscribe(DemolishEventType::DemolishProgressChanged, this,
                                  &DemolitionGameplayPanel::SetProgress);
}

void DemolitionGameplayPanel::SetProgress(DemolishData data) {
    if (ProgressBarUI* bar = progressBar.Get())
        bar->AnimateProgress(data.Progress);
    // The remaining count is worked out from the event alone: 12 connectors with 5 destroyed leave
    // 7, shown as "7 screws left". The structure is not read again here.
    SetScrewsLeftText(data.ConnectorsTotalCount - data.ConnectorsDestroyedCout);
}

void DemolitionGameplayPanel::SetScrewsLeftText(std::int32_t screwsLeft) {
    if (Engine::RichTextLabel* label = screwsText.Get())
        label->SetText(ScrewsLeftText(screwsLeft));
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::DemolitionGameplayPanel)
