#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/Optional.h"
#include "core/Singleton.h"
#include "core/events/GameEvents.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The root of the level's UI, which turns game states into screens: it opens the main menu when
/// it starts, the matching gameplay display when play starts, and after fixed delays of game time
/// the win or the lose screen when the level ends. Its own UI rectangle is the reference frame of
/// the elements that follow world positions.
///
///   GameplayDefault   open DemolitionGameplayPanel and remember it
///   GameplaySpecial   open SpecialGameplayPanel and remember it
///   WinGame           close the remembered panel after WinCloseDelay, open WinPanel after WinOpenDelay
///   LoseGame, key L   close the remembered panel now, open LosePanel after LoseOpenDelay
///   Load (scene)      tell the level map whether the level is a default one
///
/// The delayed steps are routines of this component: they are dropped if the canvas goes first.
/// When `transparentCursor` is enabled, the pointer is drawn with that picture from the canvas's
/// start on (Engine::Cursor).
class MainCanvas : public CoreTemplate::Scripts::Singleton<MainCanvas> {
public:
    /// Game seconds from a win to the closing of the gameplay display.
    static constexpr float WinCloseDelay = 2.0f;
    /// Game seconds from a win to the win screen.
    static constexpr float WinOpenDelay = 3.8f;
    /// Game seconds from a loss to the lose screen.
    static constexpr float LoseOpenDelay = 3.0f;
    /// Developer key that runs the lose handler without changing the game state.
    static constexpr Engine::Key LoseKey = Engine::Key::L;
    /// Developer key that shows and hides the debug panel, in debug builds only.
    static constexpr Engine::Key DebugKey = Engine::Key::F3;
    /// The pixel of the cursor picture that points: (-1, 0) is its top-left corner.
    static constexpr glm::ivec2 CursorHotspot{-1, 0};

    /// The PNG (under the content folder) the pointer is drawn with, when enabled.
    CoreTemplate::Scripts::Optional<std::string> transparentCursor;

    static void Describe(Engine::FieldList<MainCanvas>& fields);

    /// The gameplay panel opened last (nullptr before any, or once it is gone).
    Panel* PrevPanel() const { return _prevPanel.Get(); }

    /// Makes the next canvas to start begin its level in play, as if the map's play button had
    /// been tapped on its first frame, instead of waiting on the main menu, when no level loader
    /// runs: a level started alone by the developer (`--scene`) shows the level being worked on.
    /// Only that one canvas is asked; with a loader (the first scene) the menu comes first.
    static void SetOpenInPlay(bool openInPlay);
    /// Whether the next canvas to start begins in play.
    static bool OpenInPlay();

    /// The number of the level this canvas belongs to, as the player sees it: the loader's
    /// displayed number read once, when the canvas starts (or at the first ask, if earlier). The
    /// loader advances its number as soon as the level is in, so panels that start later (the
    /// gameplay displays, at play) would otherwise show the next level's number.
    std::int32_t LevelDisplayed();

protected:
    /// Opens the main menu (and, for a canvas that begins in play, plays at its first update).
    void Start() override;
    /// Listens to the game states and level loads.
    void OnEnable() override;
    /// Stops listening.
    void OnDisable() override;
    /// Reads the developer keys.
    void Update() override;

private:
    void ShowDefaultGamePlayPanel(CoreTemplate::Scripts::GameStateEventType state);
    void ShowSpecialGamePlayPanel(CoreTemplate::Scripts::GameStateEventType state);
    void ShowWinPanel(CoreTemplate::Scripts::GameStateEventType state);
    void ShowLosePanel(CoreTemplate::Scripts::GameStateEventType state);
    void OnSceneLoaded(CoreTemplate::Scripts::SceneLoadData data);
    void ClosePrevPanel();
    void ToggleDebugPanel();

    void PlayFromTheMap();

    Engine::Ref<Panel> _prevPanel;
    std::optional<std::int32_t> _levelDisplayed;
    // Set at start when this canvas begins in play: the play happens in the first frame update,
    // once every component of the level has started.
    bool _playAtFirstUpdate = false;
    static inline bool _openInPlay = false;
};

}  // namespace Game::UI
