#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsSnapshot.h"
#include "game/effects/GrabHighlight.h"
#include "game/effects/ImpactEffects.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/structures/Bolt.h"

namespace Engine {
class NavMeshAgent;
class SceneObject;
class Transform;
class World;
}  // namespace Engine

namespace Game::Structures {
class ConnectorBase;
class FallOffRemover;
class Structure;
}  // namespace Game::Structures

namespace Game::Undo {

/// One moment of a level, complete enough to go on from exactly as the level did: the physics
/// world (Engine::PhysicsSnapshot; taking it rebuilds the simulation from it, so that the live run
/// and a run after an undo start alike), the placement, parent and active flag of every object
/// outside the UI, the game's random streams and the fixed-step clock, and what the level's own
/// components keep beyond that (connectors, bolts, grab rings, the actors' animators, the impact
/// effects' timers, the structure's counts, the fall-off floor, an escape scenario and its walking
/// character). Game time itself is not turned back: timers kept as game times are moved on by
/// the time between the capture and the restore. Plain data.
struct LevelSnapshot {
    struct Placement {
        Engine::Ref<Engine::SceneObject> object;
        Engine::Ref<Engine::Transform> parent;  // empty for a root object
        std::size_t siblingIndex = 0;
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 localScale{1.0f};
        bool active = true;
    };
    struct ConnectorState {
        Engine::Ref<Structures::ConnectorBase> connector;
        bool isConnected = false;
        std::vector<std::uint64_t> jointIds;  // instance ids of its joints (0: none in that place)
        std::vector<Engine::Ref<Engine::ConfigurableJoint>> joints;
    };
    struct BoltState {
        Engine::Ref<Structures::Bolt> bolt;
        Structures::Bolt::State state;
    };
    struct HighlightState {
        Engine::Ref<Effects::GrabHighlight> highlight;
        bool wasConnected = false;
    };
    struct AnimatorState {
        Engine::Ref<Engine::Animator> animator;
        Engine::Animator::Playback playback;
    };
    struct AgentState {
        Engine::Ref<Engine::NavMeshAgent> agent;
        bool enabled = true;
        bool hadPath = false;
    };

    Engine::PhysicsSnapshot physics;
    std::vector<Placement> placements;
    std::vector<ConnectorState> connectors;
    std::vector<BoltState> bolts;
    std::vector<HighlightState> highlights;
    std::vector<AnimatorState> animators;
    // Game time when it was taken (s): a restore moves the level's remembered times on by the
    // time since, so that timers that ran then run the same way again.
    double gameTime = 0.0;
    Engine::Ref<Effects::ImpactEffects> impacts;
    Effects::ImpactEffects::Memory impactMemory;
    Engine::Random::State random;
    float fixedAccumulator = 0.0f;
    // The structure's counts.
    Engine::Ref<Structures::Structure> structure;
    std::int32_t destroyedCount = 0;
    float progress = 0.0f;
    // The fall-off floor.
    Engine::Ref<Structures::FallOffRemover> fallOff;
    int removedCount = 0;
    bool recountPending = false;
    // An escape level's scenario and agents.
    Engine::Ref<Scenarios::EscapeScenario> escape;
    Scenarios::EscapeScenario::State escapeState;
    std::vector<AgentState> agents;
};

/// Takes the moment of the level `world` holds now and has the physics go on from what it took.
/// Not while the physics world steps.
LevelSnapshot CaptureLevel(Engine::World& world);

/// Why a snapshot cannot be put back now, or nullptr when it can: an object or body it holds is
/// gone (a part the fall-off floor removed), or a character is being carried over a slope.
const char* WhyNotRestorable(Engine::World& world, const LevelSnapshot& snapshot);

/// Puts `snapshot` back: objects made since (outside the UI) are destroyed, every object held
/// gets its parent, sibling place, placement and active flag back, the physics world is restored
/// (joints broken since are made again and handed back to their connectors), and the components'
/// own state, the random streams and the fixed-step clock are set back. The structure publishes
/// its restored counts. Returns false (changing nothing) when WhyNotRestorable names a reason.
bool RestoreLevel(Engine::World& world, const LevelSnapshot& snapshot);

}  // namespace Game::Undo
