#pragma once

#include <cstdint>
#include <vector>

#include "core/saves/ISavedWithWallet.h"
#include "engine/core/Object.h"
#include "game/flow/ISceneLoadEvent.h"
#include "game/flow/LevelProgress.h"
#include "game/flow/SceneController.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Flow {

/// The game's level loader: the generic loader plus the scene-load listeners, the level number
/// shown to the player, the level progress, and an interstitial advertisement after every
/// completed load but the first of a run, when the pacing allows it.
///
/// The displayed number is the player's level: it advances only when a new level starts after a
/// win (the next level, or the draw after the last), never on a retry, a replay, a restart or a
/// relaunch. A win decides at once where the player goes next (drawing the level when the build is
/// done) and that progress is saved with the win's coins in one commit of the save file (the
/// loader is the wallet's ISavedWithWallet), then mirrored into the stored preferences
/// "LevelToLoad" and "LevelToLoadDisplayed": the pair a start loads and shows. A start takes
/// whichever of the two records is later (the higher number), so a kill between the commit and
/// the preferences' flush still starts after the win, and no win is paid twice.
///
/// States: playing a level not yet won (`_won` false; the stored progress is this level) → won
/// (`_won` true; the stored progress is the next level, the number on screen still this one's)
/// → LoadNextLevel makes the next level current. A replay or retry of a won level keeps the
/// progress already decided.
///
/// A replay is a detour through a level finished before: ReplayLevel loads it without touching the
/// progress (`_replaying` true; the number on screen is the replayed level's own), its retries
/// stay on it, its wins pay nothing and decide nothing (only its stars may improve), and
/// LoadNextLevel ends it by going back to the progress's level, the one the player left for it.
/// A relaunch mid-replay starts at the progress, since nothing of the replay is stored.
class GameSceneController : public SceneController, public CoreTemplate::Scripts::ISavedWithWallet {
public:
    /// Stored-preference key (integer) of the displayed level number.
    static constexpr const char* LevelToLoadDisplayedKey = "LevelToLoadDisplayed";

    /// The number of the level loaded (or being loaded), as shown to the player and reported to
    /// analytics.
    std::int32_t LevelToLoadDisplayed() const { return _levelToLoadDisplayed; }
    /// Where a start would go now: the current level until it is won, the next one after.
    const LevelProgress& Progress() const { return _progress; }
    /// Whether the current level has been won since it became current.
    bool Won() const { return _won; }
    /// Game seconds since the current level (or its latest retry) finished loading.
    double LevelSeconds() const;
    /// Whether the level loaded (or being loaded) is a replay of a finished level.
    bool Replaying() const { return _replaying; }
    /// Levels of the build the player has finished: numbers 1 to this count, each the build index
    /// of its level (a number past the build's end is a drawn level, so the count stops there).
    std::int32_t FinishedLevelCount() const;
    /// Plays finished level `number` again (1 to FinishedLevelCount()): unloads the level on
    /// screen and loads that one, leaving the progress as it is. Anything else is refused with an
    /// error. Returns at once.
    void ReplayLevel(std::int32_t number);

    /// The current level is won: decides the next level and number (once per level), for the
    /// wallet's commit of the coins this win pays to carry. The preferences follow in
    /// MirrorProgress, after that commit.
    void RecordWin();
    /// Writes the progress into the stored preferences and flushes them; a failure is reported to
    /// SaveFaults (the save file already holds the progress when the wallet could be written).
    void MirrorProgress();

    /// Adds "levelProgress" to the wallet's commit once the progress has changed in this run.
    void WriteWithWallet(Engine::SaveWriter& writer) const override;

    static void Describe(Engine::FieldList<GameSceneController>& fields);

protected:
    /// Collects the scene-load listeners of the loaded scenes (inactive ones included).
    void Start() override;
    /// The later of the preferences' pair and the save file's record.
    std::int32_t StoredLevelToLoad(std::int32_t configured) override;
    /// Takes the displayed number of the start level.
    void OnStartLevelChosen(bool forced) override;
    /// The level the win decided; without a win (a skip) the progress advances and is saved here.
    std::int32_t ChooseNextLevel() override;
    /// Nothing: the progress is stored at the win, not at each load.
    void StoreLoadedLevel() override {}
    /// Tells the listeners, asks for an interstitial, and starts the level clock.
    void OnSceneLoaded() override;
    /// Tells the listeners.
    void OnSceneUnload() override;

private:
    std::vector<Engine::Ref<ISceneLoadEvent>> _sceneLoadEventsListeners;
    std::int32_t _levelToLoadDisplayed = 1;
    // The stored number read at start (the later record), for the start level it belongs to.
    std::int32_t _storedDisplayed = 1;
    LevelProgress _progress;
    bool _won = false;
    // Whether the level on screen is a replay (see the class comment).
    bool _replaying = false;
    // Whether OnStartLevelChosen has run.
    bool _startChosen = false;
    // Whether this run changed the progress; until then a wallet save leaves the record alone.
    bool _progressChanged = false;
    // Game time at which the current level finished loading.
    double _levelStartTime = 0.0;
};

}  // namespace Game::Flow
