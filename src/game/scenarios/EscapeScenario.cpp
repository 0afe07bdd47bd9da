#include "game/scenarios/EscapeScenario.h"

#include <glm/glm.hpp>

#include "cameras/FollowCameraComponent.h"
#include "engine/core/Errors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/actors/GenericActor.h"

namespace Game::Scenarios {

using Game::Actors::ActorState;
using Game::Actors::GenericActor;

EscapeScenario::EscapeScenario() : ScenarioBase(ScenarioType::Special, 1.0f) {}

void EscapeScenario::Describe(Engine::FieldList<EscapeScenario>& fields) {
    ScenarioBase::Describe(fields);
    fields.Field("subject", &EscapeScenario::subject)
        .Field("target", &EscapeScenario::target)
        .Field("enableAgentmoveAtStart", &EscapeScenario::enableAgentmoveAtStart);
}

void EscapeScenario::Start() {
    Engine::Transform* walker = subject.Get();
    if (!walker)
        throw Engine::InvalidOperationError("EscapeScenario '" + Owner().Path() + "' has no subject");
    _subjectAgent = Engine::Ref<Engine::NavMeshAgent>(walker->Owner().GetComponent<Engine::NavMeshAgent>());
    if (!_subjectAgent.Get()) {
        throw Engine::InvalidOperationError("EscapeScenario '" + Owner().Path() + "': its subject '" +
                                            walker->Owner().Path() + "' has no Engine.NavMeshAgent");
    }
    GenericActor* goal = target.Get();
    if (!goal)
        throw Engine::InvalidOperationError("EscapeScenario '" + Owner().Path() + "' has no target");
    path = Engine::NavMeshPath();
    // Comes after all three reference checks, so a scenario that fails to start leaves the goal's
    // state untouched.
    goal->ChangeState(ActorState::Sad);
    // Without this flag the first path check waits until the timer in Update has run out.
    if (enableAgentmoveAtStart)
        CheckPathAvailable();
}

void EscapeScenario::CheckPathAvailable() {
    ++_pathChecks;
    Engine::NavMeshAgent* agent = _subjectAgent.Get();
    const GenericActor* goal = target.Get();
    if (!agent || !goal || !agent->IsOnNavMesh())
        return;
    const bool found = agent->CalculatePath(goal->GetTransform().Position(), path);
    _pathComplete = found && path.Status() == Engine::NavMeshPathStatus::PathComplete;
    if (_pathComplete) {
        agent->SetPath(path);
        _agentSent = true;
    }
}

void EscapeScenario::Update() {
    if (_isComplete)
        return;
    _pathCheckTimerCounter += Engine::Time::DeltaTime();
    if (_pathCheckTimerCounter >= pathCheckTimer) {
        CheckPathAvailable();
        _pathCheckTimerCounter = 0.0f;
    }
    Engine::Transform* walker = subject.Get();
    GenericActor* goal = target.Get();
    Engine::NavMeshAgent* agent = _subjectAgent.Get();
    if (!walker || !goal || !agent)
        return;
    const glm::vec3 at = walker->Position();
    // Measured from the walker's feet, as the agent measures its own stop: its object floats the
    // base offset above the mesh, and from its origin a walker that had stopped at its friend's
    // feet could stay just out of reach for good.
    const glm::vec3 feet = at - glm::vec3(0.0f, agent->baseOffset, 0.0f);
    if (glm::distance(feet, goal->GetTransform().Position()) <= agent->stoppingDistance + ArrivalSlack) {
        goal->ChangeState(ActorState::Happy);
        agent->SetDestination(at);
        _isComplete = true;
        PublishSuccess();
    }
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::EscapeScenario)
