#pragma once

#include <cstdint>

#include "core/events/GameEvents.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"
#include "ui/FinishedLevelsList.h"
#include "ui/MapLevelIndicator.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The level map: five stacked level markers, the lowest one the level about to be played and
/// unlocked, the four above it locked, and the play button that starts the level. Markers and
/// texts are built once, when the map first starts.
///
/// Below the markers, when `finishedLevels` is set, the levels the player has finished with their
/// best stars; a tap on one replays it through the level loader. A replay's own loads (its first,
/// and each retry) start in play as soon as the level is in: the replay was chosen on this map, and
/// the map of the replayed level would offer it as the player's level, which it is not.
class MapPanel : public Panel {
public:
    /// Height of the lowest marker above the bottom of the list, canvas units.
    static constexpr float YOffset = 350.0f;
    /// Vertical distance between neighbouring markers, canvas units.
    static constexpr float Spacing = 250.0f;
    /// Number of markers.
    static constexpr std::int32_t LevelsCountMax = 5;
    /// Prefix of the play button's text.
    static constexpr const char* PlayLevelPrefix = "LEVEL ";

    /// Whether the loaded level is a default level (else a special one); the main canvas sets it
    /// at every level load and the play button reads it.
    bool IsDefaultLevel = true;

    /// Closes the map and the main menu, shows the tutorial hand on the first level, then
    /// publishes GameplayDefault or GameplaySpecial.
    void OnPlayClicked();

    /// The button that starts the level.
    Engine::Button* PlayLevelButton() const { return playLevelButton.Get(); }
    /// The list of finished levels (nullptr when the map has none).
    FinishedLevelsList* FinishedLevels() const { return finishedLevels.Get(); }

    static void Describe(Engine::FieldList<MapPanel>& fields);

protected:
    /// Writes the play text, listens to the play button, builds the markers and lists the finished
    /// levels.
    void Start() override;
    void OnDestroy() override;

private:
    // Fills the list of finished levels from the loader's progress and the best stars.
    void ShowFinishedLevels();
    void OnFinishedLevelChosen(std::int32_t number);
    // Plays at once when the level just loaded is a replay.
    void OnLevelLoaded(CoreTemplate::Scripts::SceneLoadData data);

    /// Starts the level.
    Engine::Ref<Engine::Button> playLevelButton;
    /// Shows "LEVEL " and the level number.
    Engine::Ref<Engine::RichTextLabel> playLevelText;
    /// One marker, copied LevelsCountMax times.
    Engine::Ref<MapLevelIndicator> mapLevelTemplate;
    /// The container of the markers.
    Engine::Ref<Engine::UiRect> levelsListRect;
    /// The finished levels under the markers; may be empty.
    Engine::Ref<FinishedLevelsList> finishedLevels;
};

}  // namespace Game::UI
