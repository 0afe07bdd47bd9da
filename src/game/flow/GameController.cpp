/*
 * Tracks the game state published on the state bus and answers the input vetoes from it.
 * SetGameState receives each state subscribed to in Start, shifts the current one into
 * _prevGameState and, on a win or a loss, runs the reward and the report. Independently of the
 * state, the level loader's callbacks are passed on to the scene-load bus.
 */
#include "game/flow/GameController.h"

#include <string>
#include <typeinfo>

#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/sdk/Analytics.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/SceneController.h"
#include "game/scenarios/ScenarioManager.h"

namespace Game::Flow {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioType;
using CoreTemplate::Scripts::SceneLoadData;
using CoreTemplate::Scripts::SceneLoadEventBus;
using CoreTemplate::Scripts::SceneLoadEventType;

void GameController::Describe(Engine::FieldList<GameController>&) {}

void GameController::Start() {
    for (GameStateEventType state :
         {GameStateEventType::WinGame, GameStateEventType::LoseGame, GameStateEventType::GameplayDefault,
          GameStateEventType::GameplaySpecial, GameStateEventType::Menu, GameStateEventType::Settings,
          GameStateEventType::Previous}) {
        GameStateEventBus::Subscribe(state, this, &GameController::SetGameState);
    }
}

void GameController::SetGameState(GameStateEventType state) {
    // Previous is handled before the shift and is never stored as a state itself. After
    // GameplayDefault then Settings it brings back GameplayDefault. The early return also means
    // that going back to WinGame pays and reports nothing again.
    if (state == GameStateEventType::Previous) {
        _gameState = _prevGameState;
        return;
    }
    // Publishing the current state again makes both fields equal, so a Previous after that changes
    // nothing.
    _prevGameState = _gameState;
    _gameState = state;
    if (state == GameStateEventType::WinGame) {
        // The coins are credited before the report, so an exception from ProgressionName leaves
        // the reward in place.
        CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
            .CurrencySaveData()
            .AdjustMoney(CoinsRewardPerLevel, false);
        Engine::Analytics::Current().ProgressionEvent(Engine::ProgressionStatus::Complete, ProgressionName());
    } else if (state == GameStateEventType::LoseGame) {
        Engine::Analytics::Current().ProgressionEvent(Engine::ProgressionStatus::Fail, ProgressionName());
    }
}

std::string GameController::ProgressionName() {
    // A loader that is not the game's variant is a content error: the cast throws std::bad_cast.
    const auto& loader = dynamic_cast<const GameSceneController&>(SceneController::I());
    // Uses the number shown to the player, not the build index, so reports keep counting up when
    // levels repeat.
    return ProgressionNamePrefix + std::to_string(loader.LevelToLoadDisplayed());
}

void GameController::OnSceneLoad() {
    // A scene search rather than the singleton lookup, which would make a manager when none is loaded.
    auto* manager = GetWorld().FindFirst<Game::Scenarios::ScenarioManager>(Engine::Include::ActiveOnly);
    // Checked before publishing, so subscribers hear no Load for a level without a manager.
    if (!manager) {
        throw Engine::InvalidOperationError(
            "GameController: the loaded level has no active ScenarioManager; every level scene needs one");
    }
    SceneLoadEventBus::Publish(SceneLoadEventType::Load, SceneLoadData(manager->CurrentScenarioType()));
}

void GameController::OnSceneUnLoad() {
    // The level scene is already unloaded when the loader calls this, so there is no manager left
    // to ask for a type.
    SceneLoadEventBus::Publish(SceneLoadEventType::Unload, SceneLoadData(ScenarioType::Default));
}

// Both vetoes rest on this test; as the initial state is Menu, they block until a gameplay state
// arrives.
bool GameController::IsPlaying() const {
    return _gameState == GameStateEventType::GameplayDefault ||
           _gameState == GameStateEventType::GameplaySpecial;
}

bool GameController::ShouldBlockCameraControls() {
    return !IsPlaying();
}

bool GameController::ShouldBlockPhysicInteraction() {
    return !IsPlaying();
}

}  // namespace Game::Flow

BOLTFALL_REGISTER_COMPONENT(Game::Flow::GameController)
