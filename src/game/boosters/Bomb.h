#pragma once

#include <glm/glm.hpp>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/scene/Template.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Boosters {

/// One thrown bomb: it starts just below the main camera, hops to its target in half a second and
/// explodes there: the explosion effect is copied at the target, the orbit camera rig shakes,
/// OnBombExploded is raised once and the bomb's object is destroyed. A bomb is never reused; several
/// may be in flight at once.
class Bomb : public Engine::Component {
public:
    /// Reach of the explosion, world units.
    static constexpr float _damageRadius = 2.0f;
    /// Length of the hop, seconds of game time.
    static constexpr float _jumpDuration = 0.5f;
    /// Rise of the hop above the straight line from start to target, world units.
    static constexpr float _jumpPower = 3.5f;
    /// Below the main camera by this much along the world up axis the bomb starts, world units.
    static constexpr float StartDropBelowCamera = 1.0f;
    /// Length of the camera rig's shake, seconds.
    static constexpr float ShakeDuration = 0.25f;
    /// Strength of the shake on each axis, world units.
    static constexpr float ShakeStrength = 0.35f;
    /// Direction changes of the shake per second.
    static constexpr int ShakeVibrato = 80;
    /// How far each shake direction may stray from the previous one, degrees.
    static constexpr float ShakeRandomness = 90.0f;

    /// The explosion effect copied at the target; may be empty (no effect, the rest still happens).
    Engine::Template expolisionVFX;
    /// The easing of the hop over its duration (normalised time to normalised progress).
    Engine::AnimationCurve jumpCurve;

    /// Raised once when the bomb explodes, with the target (world position) and _damageRadius.
    /// Listeners are added at run time; it is not an editor field.
    Engine::Event<glm::vec3, float> OnBombExploded;

    /// Puts the bomb just below the main camera (where it is now; at the world origin without one)
    /// and starts the hop to `targetPos`.
    void InitBomb(glm::vec3 targetPos);

    static void Describe(Engine::FieldList<Bomb>& fields);

private:
    // The hop to `targetPos`, and the explosion when it lands.
    void ThrowBomb(glm::vec3 targetPos);
    void Explode(glm::vec3 targetPos);
};

}  // namespace Game::Boosters
