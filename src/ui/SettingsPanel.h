#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Toggle.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The player's settings: sound, music and vibration switches, the graphics quality and the
/// application's version. The stored preferences are the truth: they are shown each time the panel
/// is enabled and written at once at every switch. While the panel is open the game is in the
/// Settings state; the confirm button publishes Previous and then closes the panel. Closed any
/// other way it publishes nothing.
///
/// The quality choice is a row of toggles, one per engine quality level from the cheapest: exactly
/// one is on, the level in use. Switching one on applies and stores that level (and marks the
/// first launch's frame-rate test done, so that it does not override the player); tapping the one
/// already on keeps it on. While a level is forced for the run (`--quality`) the row shows that
/// level and cannot be changed.
class SettingsPanel : public Panel {
public:
    /// Prefix of the version label.
    static constexpr const char* VersionPrefix = "Version: ";

    static void Describe(Engine::FieldList<SettingsPanel>& fields);

    /// Going back confirms, as the confirm button does.
    bool GoBack() override;

protected:
    /// Listens to the confirm button.
    void Start() override;
    /// The close-outside wiring, the switch listeners, the Settings state, then the stored values.
    void OnEnable() override;
    /// The close-outside unwiring, then the switch listeners are removed.
    void OnDisable() override;

private:
    void OnConfirm();
    void OnSoundChanged(bool on);
    void OnMusicChanged(bool on);
    void OnVibrationChanged(bool on);
    void OnQualityChanged(std::size_t level, bool on);
    // Shows `level` in the quality row: its toggle on, the others off, without notifying.
    void ShowQuality(std::int32_t level);

    /// On: sound effects at full volume; off: muted.
    Engine::Ref<Engine::Toggle> sound;
    /// On: music at full volume; off: muted.
    Engine::Ref<Engine::Toggle> music;
    /// On: haptic feedback enabled.
    Engine::Ref<Engine::Toggle> vibration;
    /// One toggle per graphics quality level, the cheapest first; may be empty.
    std::vector<Engine::Ref<Engine::Toggle>> quality;
    /// Shows "Version: " and the application's version.
    Engine::Ref<Engine::RichTextLabel> version;
    /// Restores the previous game state and closes the panel.
    Engine::Ref<Engine::Button> confirmButton;
};

}  // namespace Game::UI
