#include "game/scenarios/ProgressWatch.h"

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/RigidBody.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/scenarios/ScenarioManager.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace Game::Scenarios {

ProgressWatch* ProgressWatch::For(Engine::World& world) {
    ScenarioManager* manager = world.FindFirst<ScenarioManager>();
    if (!manager)
        return nullptr;
    if (ProgressWatch* watch = manager->Owner().GetComponent<ProgressWatch>())
        return watch;
    return &manager->Owner().AddComponent<ProgressWatch>();
}

bool ProgressWatch::ProgressPossible(Engine::World& world) {
    if (const Game::Structures::Structure* structure = world.FindFirst<Game::Structures::Structure>()) {
        for (const Engine::Ref<Game::Structures::Connector>& connector : structure->Connectors()) {
            if (connector && connector->IsConnected())
                return true;
        }
    }
    for (const Engine::RigidBody* body : world.FindAll<Engine::RigidBody>()) {
        if (body->IsKinematic())
            continue;
        if (glm::length(body->Velocity()) > RestSpeed || glm::length(body->AngularVelocity()) > RestTurn)
            return true;
    }
    for (const EscapeScenario* escape : world.FindAll<EscapeScenario>()) {
        const Engine::Transform* subject = escape->Subject();
        if (!subject)
            continue;
        if (const auto* walker = subject->Owner().GetComponent<NavSlopeWalker>();
            walker && walker->IsWalking())
            return true;
        if (const auto* agent = subject->Owner().GetComponent<Engine::NavMeshAgent>();
            agent && glm::length(agent->Velocity()) > RestSpeed)
            return true;
        if (escape->PathComplete())
            return true;
    }
    return false;
}

void ProgressWatch::Update() {
    const ScenarioManager* manager = Owner().GetComponent<ScenarioManager>();
    const ScenarioBase* scenario = manager ? manager->CurrentScenario() : nullptr;
    if (!scenario || scenario->IsComplete() || ProgressPossible(GetWorld())) {
        _stillSeconds = 0.0f;
        return;
    }
    _stillSeconds += Engine::Time::DeltaTime();
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::ProgressWatch)
