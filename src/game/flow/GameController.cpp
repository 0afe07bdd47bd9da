#include "game/flow/GameController.h"

#include <string>
#include <typeinfo>

#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/SaveFaults.h"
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
    if (state == GameStateEventType::Previous) {
        _gameState = _prevGameState;
        return;
    }
    _prevGameState = _gameState;
    _gameState = state;
    if (state == GameStateEventType::WinGame) {
        auto* loader = dynamic_cast<GameSceneController*>(SceneController::Existing());
        if (loader && loader->Replaying()) {
            // A finished level played again was paid for the first time: no coins, no progress.
            ReportProgression(Engine::ProgressionStatus::Complete);
            return;
        }
        // The progress is decided before the coins are paid, so that the wallet's save carries both
        // in one commit; the preferences' copy follows.
        if (loader)
            loader->RecordWin();
        CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
            .CurrencySaveData()
            .AdjustMoney(CoinsRewardPerLevel, false);
        // Mirrored only once the save file holds the win: preferences ahead of the coins would
        // start the next run past a level it was never paid for. A later wallet save that gets
        // through carries the progress, and the next start takes the later record.
        if (loader && !CoreTemplate::Scripts::SaveFaults::Failing())
            loader->MirrorProgress();
        ReportProgression(Engine::ProgressionStatus::Complete);
    } else if (state == GameStateEventType::LoseGame) {
        ReportProgression(Engine::ProgressionStatus::Fail);
    }
}

void GameController::ReportProgression(Engine::ProgressionStatus status) {
    // A loader that is not the game's variant is a content error: the cast throws std::bad_cast.
    const auto& loader = dynamic_cast<const GameSceneController&>(SceneController::I());
    Engine::Analytics::Current().ProgressionEvent(
        status, ProgressionNamePrefix + std::to_string(loader.LevelToLoadDisplayed()), loader.LevelSeconds());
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
