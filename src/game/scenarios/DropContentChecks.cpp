/*
 * Looks through loaded content for empty references that drop levels and actors depend on, and
 * reports each one against the owning object and field. The two checks registered at the end share
 * no state, and both include inactive objects.
 */
#include "game/scenarios/DropContentChecks.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/actors/GenericActor.h"
#include "game/scenarios/DropScenario.h"

namespace Game::Scenarios {

void DropContentChecks::CheckDropLevels(const Engine::CheckedFile& file) {
    if (file.IsPrefab())
        return;
    for (const DropScenario* scenario : file.GetWorld().FindAll<DropScenario>(Engine::Include::Inactive)) {
        const std::string type = scenario->TypeName();
        // The two tests are independent, so a scenario lacking both references gets two reports.
        if (!scenario->droppedSubject.Get())
            file.Report(scenario->Owner(), type + ".droppedSubject",
                        "drop scenario has no dropped subject: no landing can ever decide the level");
        // FollowCamera() is also null when followCam is switched off, so a disabled entry is
        // reported like an empty one.
        if (!scenario->FollowCamera())
            file.Report(
                scenario->Owner(), type + ".followCam",
                "drop scenario's followCam holds no follow camera component: nothing shows the actors "
                "after the result");
    }
}

// Has no early return for prefabs, unlike CheckDropLevels, so an actor is also checked in its own
// prefab file.
void DropContentChecks::CheckActorAnimators(const Engine::CheckedFile& file) {
    for (const Game::Actors::GenericActor* actor :
         file.GetWorld().FindAll<Game::Actors::GenericActor>(Engine::Include::Inactive)) {
        if (!actor->GetAnimator())
            file.Report(actor->Owner(), actor->TypeName() + ".animator",
                        "actor has no animator: its happy, sad and dead states cannot play");
    }
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_CONTENT_CHECK(Game::Scenarios::DropContentChecks::DropLevelName,
                                Game::Scenarios::DropContentChecks::CheckDropLevels)
BOLTFALL_REGISTER_CONTENT_CHECK(Game::Scenarios::DropContentChecks::ActorAnimatorName,
                                Game::Scenarios::DropContentChecks::CheckActorAnimators)
