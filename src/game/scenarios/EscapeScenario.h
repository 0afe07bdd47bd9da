#pragma once

#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshPath.h"
#include "game/scenarios/ScenarioBase.h"

namespace Engine {
class NavMeshAgent;
}
namespace Game::Actors {
class GenericActor;
}

namespace Game::Scenarios {

/// The goal of an escape level: a character (`subject`, walking by its NavMeshAgent) is cut off
/// from a goal actor (`target`) until the player clears the way. Once a second, and whenever
/// CheckPathAvailable is called, the navigation mesh is asked for a path from the character to the
/// goal; only a complete one is handed to the agent, which then walks it. The level is won when
/// the character's feet (its position less its agent's base offset) are within the agent's stopping
/// distance, plus ArrivalSlack, of the goal (in 3D, with the stopping distance the agent has at
/// that moment), as the agent itself measures where it stops: the goal actor turns happy, the agent stops
/// where it stands and Success is published once. There is no way to lose.
class EscapeScenario : public ScenarioBase {
public:
    /// Game seconds between two periodic path checks.
    static constexpr float PathCheckPeriod = 1.0f;

    /// How far beyond its stopping distance a walker that has stopped still counts as arrived, m:
    /// the agent brakes once its remaining distance is at most the stopping distance, and may come to
    /// rest a hair beyond it.
    static constexpr float ArrivalSlack = 0.05f;

    EscapeScenario();

    /// Looks for a complete path from the character to the goal and sends the agent along it when
    /// there is one. Does nothing while the agent is off the mesh (disabled, or carried over a
    /// slope); a partial or invalid path is never given, so the agent keeps its destination.
    void CheckPathAvailable();

    /// The escaping character (nullptr when unset).
    Engine::Transform* Subject() const { return subject.Get(); }
    /// The goal actor (nullptr when unset).
    Game::Actors::GenericActor* Target() const { return target.Get(); }
    /// The character's agent, found at start.
    Engine::NavMeshAgent* SubjectAgent() const { return _subjectAgent.Get(); }
    /// The path of the last check.
    const Engine::NavMeshPath& LastPath() const { return path; }
    /// Path checks made so far (periodic and requested), counting those skipped off the mesh.
    int PathChecks() const { return _pathChecks; }
    /// Whether a complete path has been handed to the agent.
    bool AgentSent() const { return _agentSent; }
    /// Whether the last check made on the mesh found a complete path to the goal.
    bool PathComplete() const { return _pathComplete; }

    /// What the scenario goes on from before its result: taken before a move, put back by an undo.
    struct State {
        Engine::NavMeshPath path;
        float pathCheckTimerCounter = 0.0f;
        int pathChecks = 0;
        bool agentSent = false;
    };
    State SaveState() const { return {path, _pathCheckTimerCounter, _pathChecks, _agentSent}; }
    void RestoreState(const State& state) {
        path = state.path;
        _pathCheckTimerCounter = state.pathCheckTimerCounter;
        _pathChecks = state.pathChecks;
        _agentSent = state.agentSent;
    }

    static void Describe(Engine::FieldList<EscapeScenario>& fields);

protected:
    /// Finds the agent, makes the goal actor sad and, with enableAgentmoveAtStart, checks at once.
    void Start() override;
    /// The periodic check and the arrival test.
    void Update() override;

private:
    Engine::Ref<Engine::Transform> subject;
    Engine::Ref<Game::Actors::GenericActor> target;
    /// Whether the first check runs at start (else one period later).
    bool enableAgentmoveAtStart = true;

    Engine::NavMeshPath path;
    Engine::Ref<Engine::NavMeshAgent> _subjectAgent;
    const float pathCheckTimer = PathCheckPeriod;
    float _pathCheckTimerCounter = 0.0f;
    int _pathChecks = 0;
    bool _agentSent = false;
    bool _pathComplete = false;
};

}  // namespace Game::Scenarios
