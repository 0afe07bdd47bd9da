/*
 * Applies an actor's state to two effect objects and the animator's parameters. The effects are
 * switched before the animator is told, and an empty reference is skipped. The previous state is
 * not compared, so every call applies its state in full.
 */
#include "game/actors/GenericActor.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Actors {
namespace {

void SetActive(const Engine::Ref<Engine::SceneObject>& object, bool active) {
    if (Engine::SceneObject* found = object.Get())
        found->SetActive(active);
}

}  // namespace

void GenericActor::Describe(Engine::FieldList<GenericActor>& fields) {
    fields.Field("animator", &GenericActor::animator)
        .Field("sadVFX", &GenericActor::sadVFX)
        .Field("happyVFX", &GenericActor::happyVFX);
}

bool GenericActor::IsHappy() const {
    const Engine::Animator* found = animator.Get();
    // Asks the animator rather than _state, so an actor that goes from Happy to Dead can still
    // answer true.
    return found && found->GetBool(IsHappyParam);
}

void GenericActor::ChangeState(ActorState state) {
    _state = state;
    // An actor without its animator is a content error the checker reports; the effects still show.
    Engine::Animator* found = animator.Get();
    // Handled apart, because the code below would take Dead for not happy and show the sad effect.
    if (state == ActorState::Dead) {
        SetActive(sadVFX, false);
        SetActive(happyVFX, false);
        if (found)
            found->SetTrigger(IsDeadParam);
        return;
    }
    const bool happy = state == ActorState::Happy;
    SetActive(sadVFX, !happy);
    SetActive(happyVFX, happy);
    if (found)
        found->SetBool(IsHappyParam, happy);
}

}  // namespace Game::Actors

BOLTFALL_REGISTER_COMPONENT(Game::Actors::GenericActor)
