#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/ISceneLoadEvent.h"
#include "game/flow/SceneController.h"

namespace Game::Flow {

/// The game's level loader: the generic loader plus the scene-load listeners, the ever-growing
/// level number shown to the player (stored under "LevelToLoadDisplayed") and an interstitial
/// advertisement after every completed load but the first of a run, when the pacing allows it.
class GameSceneController : public SceneController {
public:
    /// Stored-preference key (integer) of the displayed level number.
    static constexpr const char* LevelToLoadDisplayedKey = "LevelToLoadDisplayed";

    /// The level number shown to the player and reported to analytics.
    std::int32_t LevelToLoadDisplayed() const { return _levelToLoadDisplayed; }

    static void Describe(Engine::FieldList<GameSceneController>& fields);

protected:
    /// Collects the scene-load listeners of the loaded scenes (inactive ones included), then reads
    /// the stored displayed number.
    void Start() override;
    /// Tells the listeners, asks for an interstitial, advances and stores the displayed number.
    void OnSceneLoaded() override;
    /// Tells the listeners.
    void OnSceneUnload() override;

private:
    std::vector<Engine::Ref<ISceneLoadEvent>> _sceneLoadEventsListeners;
    std::int32_t _levelToLoadDisplayed = 1;
};

}  // namespace Game::Flow
