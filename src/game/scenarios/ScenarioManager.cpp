/*
 * Links the scenario event bus to the game state bus: Start looks up the level's scenario and
 * subscribes, and from then on each result is passed on as a game state. The handlers do not
 * consult the scenario found.
 */
#include "game/scenarios/ScenarioManager.h"

#include "core/events/GameEvents.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Scenarios {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioEventBus;
using CoreTemplate::Scripts::ScenarioEventType;

void ScenarioManager::Describe(Engine::FieldList<ScenarioManager>&) {}

void ScenarioManager::Start() {
    // The search runs just once, so a scenario that is inactive now stays unknown even if it is
    // activated later.
    _currentScenario =
        Engine::Ref<ScenarioBase>(Owner().GetComponentInChildren<ScenarioBase>(Engine::Include::ActiveOnly));
    ScenarioEventBus::Subscribe(ScenarioEventType::Success, this, &ScenarioManager::OnScenarioSucceed);
    ScenarioEventBus::Subscribe(ScenarioEventType::Failed, this, &ScenarioManager::OnScenarioFailed);
}

ScenarioType ScenarioManager::CurrentScenarioType() const {
    const ScenarioBase* scenario = CurrentScenario();
    if (!scenario) {
        throw Engine::InvalidOperationError("ScenarioManager '" + Owner().Path() +
                                            "' found no active scenario on its object or below it");
    }
    return scenario->Type();
}

void ScenarioManager::OnScenarioSucceed() {
    // The first argument selects the listeners, the second is the state handed to them.
    GameStateEventBus::Publish(GameStateEventType::WinGame, GameStateEventType::WinGame);
}

void ScenarioManager::OnScenarioFailed() {
    GameStateEventBus::Publish(GameStateEventType::LoseGame, GameStateEventType::LoseGame);
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::ScenarioManager)
