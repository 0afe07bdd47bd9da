#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class NavMeshAgent;
class SphereCollider;
}  // namespace Engine

namespace Game::Scenarios {

class NavSlopeSurface;

/// Carries a character that walks by its NavMeshAgent across slopes that are not part of the
/// navigation mesh, one slope of a chain after the other. It waits for its slope to announce
/// itself, lets the agent bring the character to the slope's start, then switches the agent and the
/// character's sphere collider off and moves the character itself in three timed, linear phases:
/// onto the start (SettleSeconds), down to just short of the end (DescentSeconds) and a step off
/// the slope (StepOffSeconds). It hands the character back to the agent and goes on to the next
/// slope; after the last it restores the agent's stopping distance and, in an escape level, asks
/// the scenario for a path check at once. While it carries the character it turns it to face the
/// way it moves.
class NavSlopeWalker : public Engine::Component {
public:
    /// The agent's stopping distance while the walker is in charge (m).
    static constexpr float AgentStoppingDistance = 0.1f;
    /// How close the agent must bring the character to a slope's start before the take-over (m).
    static constexpr float TakeOverRadius = 0.5f;
    /// Durations of the three carried phases (game seconds).
    static constexpr float SettleSeconds = 0.6f;
    static constexpr float DescentSeconds = 2.0f;
    static constexpr float StepOffSeconds = 0.3f;
    /// How far the step off the slope goes down (m).
    static constexpr float StepOffDrop = 0.2f;
    /// Rate (1/s) at which the carried character turns towards the way it moves.
    static constexpr float TurnRate = 5.0f;

    /// Starts a walk across a slope from `start` to `end` (a routine on this component).
    void Walk(glm::vec3 start, glm::vec3 end);

    /// The slope crossed next (or being crossed).
    NavSlopeSurface* CurrentSlope() const { return _slope.Get(); }
    /// Whether a walk routine is under way.
    bool IsWalking() const { return _walks > 0; }
    /// Slopes crossed to the end.
    int SlopesCrossed() const { return _crossed; }
    /// The stopping distance the level gave the agent.
    float CachedStoppingDistance() const { return _agentCachedStoppingDistance; }

    static void Describe(Engine::FieldList<NavSlopeWalker>& fields);

protected:
    /// Finds the agent, takes over its stopping distance and makes it stand still.
    void Awake() override;
    /// Listens to the first slope.
    void Start() override;
    /// Turns the carried character towards the way it moves.
    void Update() override;

private:
    void OnSurfaceReady(glm::vec3 start, glm::vec3 end);
    Engine::Routine WalkRoutine(glm::vec3 start, glm::vec3 end);

    Engine::Ref<NavSlopeSurface> _slope;
    Engine::Ref<Engine::NavMeshAgent> _agent;
    float _agentCachedStoppingDistance = 3.5f;
    glm::vec3 _lastPosition{0.0f};
    int _walks = 0;
    int _crossed = 0;
};

}  // namespace Game::Scenarios
