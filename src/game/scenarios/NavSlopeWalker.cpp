#include "game/scenarios/NavSlopeWalker.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/SphereCollider.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/NavSlopeSurface.h"
#include "game/scenarios/ScenarioManager.h"

namespace Game::Scenarios {
namespace {

constexpr glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};

void EnableCollider(Engine::SceneObject& object, bool enabled) {
    if (Engine::SphereCollider* sphere = object.GetComponent<Engine::SphereCollider>())
        sphere->SetEnabled(enabled);
}

}  // namespace

void NavSlopeWalker::Describe(Engine::FieldList<NavSlopeWalker>& fields) {
    fields.Field("_slope", &NavSlopeWalker::_slope);
}

void NavSlopeWalker::Awake() {
    Engine::NavMeshAgent* agent = Owner().GetComponent<Engine::NavMeshAgent>();
    _agent = Engine::Ref<Engine::NavMeshAgent>(agent);
    if (!agent) {
        Engine::Log::Error("NavSlopeWalker '" + Owner().Path() +
                           "' has no Engine.NavMeshAgent on its object");
        return;
    }
    // Must be read before the next line overwrites it; the end of the chain restores this value.
    _agentCachedStoppingDistance = agent->stoppingDistance;
    agent->stoppingDistance = AgentStoppingDistance;
    agent->SetDestination(GetTransform().Position());
}

void NavSlopeWalker::Start() {
    if (NavSlopeSurface* slope = _slope.Get())
        slope->onSurfaceReady.Add(this, &NavSlopeWalker::OnSurfaceReady);
    _lastPosition = GetTransform().Position();
}

void NavSlopeWalker::Update() {
    const Engine::NavMeshAgent* agent = _agent.Get();
    if (agent && agent->Enabled())
        return;
    Engine::Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::vec3 moved = position - _lastPosition;
    const float length = glm::length(moved);
    if (length > 0.00001f) {
        const glm::vec3 direction = moved / length;
        const glm::vec3 forward = transform.Forward();
        // At 60 frames per second the blend is 5 / 60, about 8% of the remaining difference per
        // frame; the clamp keeps a frame longer than 0.2 s from overshooting.
        const glm::vec3 turned =
            forward + (direction - forward) * std::clamp(TurnRate * Engine::Time::DeltaTime(), 0.0f, 1.0f);
        // Facing exactly against the movement, a blend of 0.5 cancels to a zero vector, which
        // gives no direction to look in.
        if (glm::length(turned) > 0.00001f)
            transform.LookAt(position + turned);
    }
    _lastPosition = position;
}

void NavSlopeWalker::OnSurfaceReady(glm::vec3 start, glm::vec3 end) {
    Walk(start, end);
}

void NavSlopeWalker::Walk(glm::vec3 start, glm::vec3 end) {
    StartRoutine(WalkRoutine(start, end));
}

Engine::Routine NavSlopeWalker::WalkRoutine(glm::vec3 start, glm::vec3 end) {
    ++_walks;
    Engine::Transform& transform = GetTransform();
    Engine::NavMeshAgent* agent = _agent.Get();

    // Approach: the agent walks the character to the slope's start.
    if (agent)
        agent->SetDestination(start);
    // There is no time limit here. The agent's stopping distance of 0.1 has to stay below this
    // radius of 0.5, or the agent could halt outside it and the walk would never go on.
    while (glm::distance(transform.Position(), start) > TakeOverRadius)
        co_await Engine::NextFrame{};

    // Take-over: from here the walker moves the character itself.
    if (agent)
        agent->SetEnabled(false);
    EnableCollider(Owner(), false);
    glm::vec3 currentPos = transform.Position();
    float duration = SettleSeconds;
    float t = 0.0f;
    // The position is written before the wait, so the last write falls short of the goal: with
    // 0.25 s frames t is 0, 0.25 and 0.5, and the phase ends at 0.5 / 0.6, about 83%. The first
    // write of the descent then puts the character exactly on the start.
    while (t < duration) {
        transform.SetPosition(currentPos + (start - currentPos) * std::clamp(t / duration, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
        t += Engine::Time::DeltaTime();
    }

    // Descent: from the start to just short of the end.
    t = 0.0f;
    duration = DescentSeconds;
    while (t < duration) {
        transform.SetPosition(start + (end - start) * std::clamp(t / duration, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
        t += Engine::Time::DeltaTime();
    }

    // Step off: one horizontal step on, a little down.
    const glm::vec3 along = end - start;
    const float length = glm::length(along);
    const glm::vec3 dir = length > 0.00001f ? along / length : glm::vec3(0.0f);
    // Not renormalised, so a steeper slope gives a shorter step: a direction of 0.8 across and 0.6
    // down moves the character 0.8 m on.
    const glm::vec3 h = dir - WorldUp * glm::dot(dir, WorldUp);
    duration = StepOffSeconds;
    // Read afresh because the descent ends short of `end`; starting from `end` would make the
    // character jump.
    currentPos = transform.Position();
    const glm::vec3 targetPos = currentPos + h - WorldUp * StepOffDrop;
    t = 0.0f;
    while (t < duration) {
        transform.SetPosition(currentPos + (targetPos - currentPos) * std::clamp(t / duration, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
        t += Engine::Time::DeltaTime();
    }

    // Hand-back.
    if (agent) {
        agent->SetEnabled(true);
        // Replaces the slope's start, set during the approach, so the agent has no reason to walk
        // back up.
        agent->SetDestination(transform.Position());
    }
    EnableCollider(Owner(), true);
    NavSlopeSurface* crossed = _slope.Get();
    if (crossed)
        crossed->onSurfaceReady.RemoveOwner(this);
    ++_crossed;
    --_walks;

    // Chain: the next slope at once if it is in place, else when it announces itself.
    if (NavSlopeSurface* next = crossed ? crossed->nextSlope.Get() : nullptr) {
        _slope = Engine::Ref<NavSlopeSurface>(next);
        // A linked slope has already raised its single announcement, so listening to it now would
        // wait forever; its ends are asked for directly instead.
        if (next->IsLinked()) {
            glm::vec3 nextStart;
            glm::vec3 nextEnd;
            next->WalkEnds(nextStart, nextEnd);
            Walk(nextStart, nextEnd);
        } else {
            next->onSurfaceReady.Add(this, &NavSlopeWalker::OnSurfaceReady);
        }
        // Leaves before the clean-up below, so the short stopping distance stays in force between
        // slopes.
        co_return;
    }

    // End of the chain.
    if (agent)
        agent->stoppingDistance = _agentCachedStoppingDistance;
    // Comes after the stopping distance is restored, since the escape scenario measures arrival
    // with the agent's current one. Other kinds of scenario fail the cast and are left alone.
    if (ScenarioManager* manager = ScenarioManager::Existing()) {
        if (auto* escape = dynamic_cast<EscapeScenario*>(manager->CurrentScenario()))
            escape->CheckPathAvailable();
    }
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::NavSlopeWalker)
