#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "game/flow/ISceneLoadEvent.h"
#include "game/flow/SceneController.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Flow {

/// The game's level loader: the generic loader plus the scene-load listeners, the ever-growing
/// level number shown to the player and an interstitial advertisement after every completed load
/// but the first of a run, when the pacing allows it.
///
/// The stored "LevelToLoadDisplayed" is the number the next load will show: 1 on a first run, 2
/// once that load has completed, and so on. The number is taken for a level when its load starts,
/// so the level on screen (its map, its HUD, its analytics report) reads its own number; advancing
/// the in-memory number after the load instead would make the first level read "2".
class GameSceneController : public SceneController {
public:
    /// Stored-preference key (integer) of the displayed level number.
    static constexpr const char* LevelToLoadDisplayedKey = "LevelToLoadDisplayed";

    /// The number of the level loaded (or being loaded), as shown to the player and reported to
    /// analytics.
    std::int32_t LevelToLoadDisplayed() const { return _levelToLoadDisplayed; }

    static void Describe(Engine::FieldList<GameSceneController>& fields);

protected:
    /// Collects the scene-load listeners of the loaded scenes (inactive ones included), then reads
    /// the stored displayed number.
    void Start() override;
    /// Takes the stored number for the level about to load.
    void OnSceneLoading() override;
    /// Tells the listeners, asks for an interstitial, and stores the next load's number.
    void OnSceneLoaded() override;
    /// Tells the listeners.
    void OnSceneUnload() override;

private:
    std::vector<Engine::Ref<ISceneLoadEvent>> _sceneLoadEventsListeners;
    std::int32_t _levelToLoadDisplayed = 1;
    // The number the next load takes: the stored value, advanced after every completed load.
    std::int32_t _nextLevelDisplayed = 1;
};

}  // namespace Game::Flow
