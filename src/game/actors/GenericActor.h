#pragma once

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/actors/ActorState.h"

namespace Game::Actors {

/// An actor of a level that reacts to the outcome: sad while waiting, happy on the outcome it wants,
/// dead on the other. Happy shows `happyVFX` and a smile and makes the body hop; sad shows `sadVFX`
/// and a frown and makes the body droop; dead hides both effects and lays the body on its side.
///
/// The pose is played by this component on the `body` transform (the actor's own transform when
/// unset), from the rest pose it had at Awake; the two mouths are plain objects switched on and off.
/// IsHappy and IsDead read as the animator parameters "IsHappy" (bool) and "Dead" (trigger) would.
class GenericActor : public Engine::Component {
public:
    static constexpr std::string_view IsHappyParam = "IsHappy";
    static constexpr std::string_view IsDeadParam = "Dead";
    /// Height of a happy hop, world units, and hops per second.
    static constexpr float HopHeight = 0.18f;
    static constexpr float HopsPerSecond = 2.0f;
    /// Forward lean of a sad body, degrees, and its squash (height factor).
    static constexpr float SadLeanDegrees = 14.0f;
    static constexpr float SadSquash = 0.9f;
    /// Seconds a dying body takes to fall on its side (90 degrees about its local z).
    static constexpr float FallSeconds = 0.4f;

    /// Sets the effects and the pose: Happy shows the happy effect and sets "IsHappy"; Dead hides both
    /// and fires "Dead" ("IsHappy" is left as it was); any other value is Sad.
    void ChangeState(ActorState state);

    /// The last state set (Sad before any).
    ActorState State() const { return _state; }
    /// The "IsHappy" parameter.
    bool IsHappy() const { return _isHappy; }
    /// Whether the "Dead" trigger has fired.
    bool IsDead() const { return _dead; }

    static void Describe(Engine::FieldList<GenericActor>& fields);

protected:
    void Awake() override;
    void Update() override;

private:
    Engine::Transform& Body();

    /// Shown while sad (optional).
    Engine::Ref<Engine::SceneObject> sadVFX;
    /// Shown while happy (optional).
    Engine::Ref<Engine::SceneObject> happyVFX;
    /// The posed transform (the actor's own when unset).
    Engine::Ref<Engine::Transform> body;
    /// Face parts shown with the matching mood (optional).
    Engine::Ref<Engine::SceneObject> smile;
    Engine::Ref<Engine::SceneObject> frown;

    ActorState _state = ActorState::Sad;
    bool _isHappy = false;
    bool _dead = false;
    float _stateTime = 0.0f;
    glm::vec3 _restPosition{0.0f};
    glm::quat _restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _restScale{1.0f};
};

}  // namespace Game::Actors
