#include "game/scenarios/DropScenario.h"

#include <string>

#include "cameras/FollowCameraComponent.h"
#include "core/MonoExtensions.h"
#include "engine/core/Errors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/actors/GenericActor.h"
#include "game/scenarios/DroppedSubject.h"

namespace Game::Scenarios {

using Game::Actors::ActorState;
using Game::Actors::GenericActor;

DropScenario::DropScenario() : ScenarioBase(ScenarioType::Special, 1.0f) {}

void DropScenario::Describe(Engine::FieldList<DropScenario>& fields) {
    ScenarioBase::Describe(fields);
    fields.Field("goodGuy", &DropScenario::goodGuy)
        .Field("badGuy", &DropScenario::badGuy)
        .Field("droppedSubject", &DropScenario::droppedSubject)
        .Field("dropTarget", &DropScenario::dropTarget);
}

Game::Cameras::FollowCameraComponent* DropScenario::FollowCamera() const {
    return followCam.Enabled() ? followCam.Value().Get() : nullptr;
}

void DropScenario::Start() {
    DroppedSubject* subject = droppedSubject.Get();
    // The subject and the camera are required and stop the start with an error, while the two
    // actors are optional and are skipped when empty.
    if (!subject)
        throw Engine::InvalidOperationError("DropScenario '" + Owner().Path() + "' has no droppedSubject");
    subject->OnTargetCollision.Add(this, &DropScenario::OnSubjectCollision);
    if (GenericActor* good = goodGuy.Get())
        good->ChangeState(ActorState::Sad);
    Game::Cameras::FollowCameraComponent* camera = followCam.Value().Get();
    if (!camera)
        throw Engine::InvalidOperationError("DropScenario '" + Owner().Path() + "' has no follow camera");
    // Aimed before any result exists, so the look point is already set when
    // ActivateCloseUpCamera() runs.
    camera->SetTargetLookAlpha(CloseUpLookAlpha);
}

void DropScenario::Update() {
    Engine::Transform* marker = dropTarget.Get();
    const DroppedSubject* subject = droppedSubject.Get();
    if (!marker || !subject)
        return;
    const glm::vec3 at = subject->Owner().GetTransform().Position();
    const glm::vec3 own = marker->Position();
    // With the subject at (2, 9, 4) and the marker at height 0.1, the marker goes to (2, 0.1, 4).
    // There is no _isComplete test here, so it keeps following after the result.
    marker->SetPosition({at.x, own.y, at.z});
}

// The contact and the collision type are ignored: landing on the ground and landing on a wrong
// target lose in the same way.
void DropScenario::OnSubjectCollision(const Engine::Collision&, bool success, DropCollisionType) {
    if (_isComplete)
        return;
    GenericActor* good = goodGuy.Get();
    GenericActor* bad = badGuy.Get();
    if (success) {
        if (good)
            good->ChangeState(ActorState::Happy);
        if (bad)
            bad->ChangeState(ActorState::Dead);
        PublishSuccess();
    } else {
        if (good)
            good->ChangeState(ActorState::Dead);
        if (bad)
            bad->ChangeState(ActorState::Happy);
        PublishFailed();
    }
    _isComplete = true;
    // The result has already been published at this point; only the camera waits for the delay.
    CoreTemplate::Scripts::MonoExtensions::Invoke(
        *this, [this] { ActivateCloseUpCamera(); }, CloseUpDelay);
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_COMPONENT(Game::Scenarios::DropScenario)
