#pragma once

#include <cstdint>
#include <string>

#include "core/events/GameEvents.h"
#include "engine/core/Object.h"
#include "engine/ui/RichTextLabel.h"
#include "ui/Panel.h"
#include "ui/ProgressBarUI.h"

namespace Game::UI {

/// The heads-up display of a default level: the level number, the demolition progress bar and the
/// number of screws still in place. It brings the booster buttons with it: opening it opens them,
/// closing it closes them after its own close steps.
class DemolitionGameplayPanel : public Panel {
public:
    /// Prefix of the level label.
    static constexpr const char* LevelPrefix = "Level ";

    /// The base open, then the booster buttons open.
    void Open() override;
    /// The base close, then the booster buttons close.
    void Close() override;

    /// The screws text for `screwsLeft` screws: the number painted green, then " screw left" below
    /// 2 and " screws left" from 2 on.
    static std::string ScrewsLeftText(std::int32_t screwsLeft);

    static void Describe(Engine::FieldList<DemolitionGameplayPanel>& fields);

protected:
    /// Empties the bar and writes the level number.
    void Start() override;
    /// Shows the structure's screw count and follows the demolition progress (no close-outside
    /// wiring).
    void OnEnable() override;
    /// Stops following the demolition progress.
    void OnDisable() override;

private:
    void SetProgress(CoreTemplate::Scripts::DemolishData data);
    void SetScrewsLeftText(std::int32_t screwsLeft);

    /// The demolition progress bar.
    Engine::Ref<ProgressBarUI> progressBar;
    /// Shows "Level " and the displayed level number.
    Engine::Ref<Engine::RichTextLabel> levelText;
    /// Shows the screws still in place.
    Engine::Ref<Engine::RichTextLabel> screwsText;
};

}  // namespace Game::UI
