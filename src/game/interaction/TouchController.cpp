#include "game/interaction/TouchController.h"

#include "engine/core/World.h"
#include "engine/input/Touch.h"

namespace Game::Interaction {

void TouchController::Start() {
    CollectMediators();
}

// Start and IsPhysicInteractionBlocked both call this; the flag makes every call after the first
// return at once, so the scene search runs a single time.
void TouchController::CollectMediators() {
    if (_mediatorsCollected)
        return;
    _mediatorsCollected = true;
    _physicInteractionMediators.clear();
    for (IPhysicInteractionMediator* mediator :
         GetWorld().FindAll<IPhysicInteractionMediator>(Engine::Include::Inactive)) {
        _physicInteractionMediators.emplace_back(mediator);
    }
}

void TouchController::OnEnable() {
    Engine::Touch& touch = GetWorld().GetSystem<Engine::Touch>();
    touch.OnFingerDown.Add(this, &TouchController::OnFingerDown);
    touch.OnFingerUp.Add(this, &TouchController::OnFingerUp);
    touch.OnFingerUpdate.Add(this, &TouchController::OnFingerSet);
}

void TouchController::OnDisable() {
    // While the world shuts down the touch system may be gone already; nothing is left to leave then.
    Engine::Touch* touch = GetWorld().FindSystem<Engine::Touch>();
    if (!touch)
        return;
    touch->OnFingerDown.Remove(this, &TouchController::OnFingerDown);
    touch->OnFingerUp.Remove(this, &TouchController::OnFingerUp);
    touch->OnFingerUpdate.Remove(this, &TouchController::OnFingerSet);
}

void TouchController::OnFingerDown(const Engine::Finger& finger) {
    _isTouchDown = true;
    beginTouchPosition = finger.StartScreenPosition();
}

void TouchController::OnFingerUp(const Engine::Finger& /*finger*/) {
    _isTouchDown = false;
}

// After a finger lifts, reports from another finger still on the screen no longer move
// touchPosition, which keeps its last value until the next finger-down.
void TouchController::OnFingerSet(const Engine::Finger& finger) {
    if (_isTouchDown)
        touchPosition = finger.ScreenPosition();
}

bool TouchController::IsPhysicInteractionBlocked() {
    CollectMediators();
    // Stops at the first veto, so the mediators after it are not asked in that call.
    for (const auto& mediator : _physicInteractionMediators) {
        // A mediator whose object has been destroyed since counts as absent.
        if (IPhysicInteractionMediator* live = mediator.Get(); live && live->ShouldBlockPhysicInteraction())
            return true;
    }
    return false;
}

bool TouchController::IsPhysicInteractionBlockedForFingerDown() {
    CollectMediators();
    for (const auto& mediator : _physicInteractionMediators) {
        IPhysicInteractionMediator* live = mediator.Get();
        if (live && !live->IsLiftedByFingerDown() && live->ShouldBlockPhysicInteraction())
            return true;
    }
    return false;
}

}  // namespace Game::Interaction
