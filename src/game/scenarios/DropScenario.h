#pragma once

#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "game/scenarios/DropCollisionType.h"
#include "game/scenarios/ScenarioBase.h"

namespace Game::Actors {
class GenericActor;
}

namespace Game::Scenarios {

class DroppedSubject;

/// The goal of a drop level: decided by the first tagged surface the dropped subject lands on.
/// The right target wins; the ground or a wrong target loses. The good actor waits sad and turns
/// happy on a win or dies on a loss; the bad actor dies on a win and turns happy on a loss. The
/// close-up camera follows CloseUpDelay seconds after the result. A landing marker, when set, tracks
/// the subject's x and z every frame at its own height.
class DropScenario : public ScenarioBase {
public:
    /// Game seconds from the result to the close-up camera.
    static constexpr float CloseUpDelay = 0.8f;
    /// Where the close-up camera looks between its two actors.
    static constexpr float CloseUpLookAlpha = 0.5f;

    DropScenario();

    /// The falling subject (required).
    Engine::Ref<DroppedSubject> droppedSubject;

    /// The close-up follow camera `followCam` holds (null when it holds none).
    Game::Cameras::FollowCameraComponent* FollowCamera() const;

    static void Describe(Engine::FieldList<DropScenario>& fields);

protected:
    /// Listens to the subject, makes the good actor sad and aims the close-up camera midway.
    void Start() override;
    /// Moves the landing marker under the subject.
    void Update() override;

private:
    void OnSubjectCollision(const Engine::Collision& collision, bool success, DropCollisionType type);

    Engine::Ref<Game::Actors::GenericActor> goodGuy;
    Engine::Ref<Game::Actors::GenericActor> badGuy;
    Engine::Ref<Engine::Transform> dropTarget;
};

}  // namespace Game::Scenarios
