#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/actors/ActorState.h"

namespace Engine {
class Animator;
class SceneObject;
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Actors {

/// An actor of a level that reacts to the outcome: sad while waiting, happy on the outcome it wants,
/// dead on the other. The effects are switched here (`happyVFX` shows while happy, `sadVFX` while
/// sad, neither once dead); the pose, the face and the effects' motion are the animator's clips,
/// chosen by its "IsHappy" bool and "Dead" trigger.
class GenericActor : public Engine::Component {
public:
    static constexpr std::string_view IsHappyParam = "IsHappy";
    static constexpr std::string_view IsDeadParam = "Dead";

    /// Happy shows the happy effect and sets "IsHappy"; Dead hides both effects and fires "Dead"
    /// ("IsHappy" is left as it was); any other value is Sad: the sad effect and "IsHappy" false.
    void ChangeState(ActorState state);

    /// The last state set (Sad before any).
    ActorState State() const { return _state; }
    /// The animator's "IsHappy" parameter (false without an animator).
    bool IsHappy() const;
    /// The animator that plays the states (required; null when the content lacks it).
    Engine::Animator* GetAnimator() const { return animator.Get(); }

    static void Describe(Engine::FieldList<GenericActor>& fields);

private:
    /// Receives the state parameters.
    Engine::Ref<Engine::Animator> animator;
    /// Shown while sad (optional).
    Engine::Ref<Engine::SceneObject> sadVFX;
    /// Shown while happy (optional).
    Engine::Ref<Engine::SceneObject> happyVFX;

    ActorState _state = ActorState::Sad;
};

}  // namespace Game::Actors
