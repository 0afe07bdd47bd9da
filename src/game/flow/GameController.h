#pragma once

#include <cstdint>
#include <string>

#include "core/Singleton.h"
#include "core/events/GameEvents.h"
#include "engine/sdk/Analytics.h"
#include "game/flow/ISceneLoadEvent.h"
#include "game/interaction/ICameraStatMediator.h"
#include "game/interaction/IPhysicInteractionMediator.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Flow {

/// The game-state controller of the first scene: it remembers the current game state and the one
/// before it, pays the coin reward of a win (saved at once, in one commit with the level progress
/// the win reaches), reports won and lost levels to analytics as "LEVEL n" with the seconds since
/// the level's start (a replay of a finished level is reported but pays nothing), answers the input side's
/// two veto questions from the state, and relays the level loader's load and unload notifications onto the
/// scene-load bus.
///
/// `Previous` is a one-step undo: it restores the state from before the last change and keeps the
/// remembered state, so a second `Previous` restores the same state again.
class GameController : public CoreTemplate::Scripts::Singleton<GameController>,
                       public ISceneLoadEvent,
                       public Game::Interaction::ICameraStatMediator,
                       public Game::Interaction::IPhysicInteractionMediator {
public:
    /// Coins paid for every won level.
    static constexpr std::int32_t CoinsRewardPerLevel = 100;
    /// Analytics progression name of a level: this prefix and the displayed level number.
    static constexpr const char* ProgressionNamePrefix = "LEVEL ";

    /// The current state; Menu until a state is published.
    CoreTemplate::Scripts::GameStateEventType GameState() const { return _gameState; }
    /// The state before the last change other than Previous.
    CoreTemplate::Scripts::GameStateEventType PrevGameState() const { return _prevGameState; }

    /// Publishes SceneLoadEventType.Load with the kind of the loaded level's scenario.
    void OnSceneLoad() override;
    /// Publishes SceneLoadEventType.Unload with the kind Default.
    void OnSceneUnLoad() override;
    /// True unless a level is being played (GameplayDefault or GameplaySpecial).
    bool ShouldBlockCameraControls() override;
    /// True unless a level is being played (GameplayDefault or GameplaySpecial).
    bool ShouldBlockPhysicInteraction() override;

    static void Describe(Engine::FieldList<GameController>& fields);

protected:
    /// Listens to all seven game states, for good: it lives as long as the first scene.
    void Start() override;

private:
    void SetGameState(CoreTemplate::Scripts::GameStateEventType state);
    bool IsPlaying() const;
    // Sends the progression event of the level being played, with the time since its start.
    static void ReportProgression(Engine::ProgressionStatus status);

    CoreTemplate::Scripts::GameStateEventType _gameState = CoreTemplate::Scripts::GameStateEventType::Menu;
    CoreTemplate::Scripts::GameStateEventType _prevGameState =
        CoreTemplate::Scripts::GameStateEventType::Menu;
};

}  // namespace Game::Flow
