#pragma once

#include "core/Singleton.h"
#include "engine/core/Object.h"
#include "game/scenarios/ScenarioBase.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Scenarios {

/// The level's scene singleton over its scenario: it finds the scenario once, before the first
/// frame, on its own object or an active descendant, tells its kind, and turns a published success
/// or failure into the game states WinGame and LoseGame.
class ScenarioManager : public CoreTemplate::Scripts::Singleton<ScenarioManager> {
public:
    /// The scenario found at start (nullptr when there was none).
    ScenarioBase* CurrentScenario() const { return _currentScenario.Get(); }
    /// The kind of the current scenario. A level without one is a content error: throws
    /// Engine::InvalidOperationError naming the manager's object.
    ScenarioType CurrentScenarioType() const;

    static void Describe(Engine::FieldList<ScenarioManager>& fields);

protected:
    /// Finds the scenario, then listens to the scenario results for good.
    void Start() override;

private:
    void OnScenarioSucceed();
    void OnScenarioFailed();

    Engine::Ref<ScenarioBase> _currentScenario;
};

}  // namespace Game::Scenarios
