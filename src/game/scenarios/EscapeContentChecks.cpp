/*
 * Finds escape levels and slopes whose references would leave them unable to work, and reports
 * them before anyone plays the scene. Both checks follow the same path: leave prefabs out, search
 * the file's world with inactive objects included, skip objects the file does not hold, then test
 * the references. They share no state and can run in any order.
 */
#include "game/scenarios/EscapeContentChecks.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/NavSlopeSurface.h"

namespace Game::Scenarios {

void EscapeContentChecks::CheckSubjectsHaveAgents(const Engine::CheckedFile& file) {
    if (file.IsPrefab())
        return;
    // Common start of the reported location; the field name is appended, giving for example
    // "components[Game.Scenarios.EscapeScenario].fields.subject".
    const std::string fields = "components[Game.Scenarios.EscapeScenario].fields.";
    for (EscapeScenario* scenario : file.GetWorld().FindAll<EscapeScenario>(Engine::Include::Inactive)) {
        if (!file.Holds(scenario->Owner()))
            continue;
        const Engine::Transform* subject = scenario->Subject();
        // A missing subject and a missing agent exclude each other, since an empty subject has no
        // owner to search. EscapeScenario::Start throws on the same gaps.
        if (!subject) {
            file.Report(scenario->Owner(), fields + "subject",
                        "no escape subject: nothing walks to the goal and the level cannot be won");
        } else if (!subject->Owner().GetComponent<Engine::NavMeshAgent>()) {
            // The report is placed on the scenario, whose field points to the subject, and the
            // message carries the subject's own path.
            file.Report(scenario->Owner(), fields + "subject",
                        "escape subject '" + subject->Owner().Path() +
                            "' has no Engine.NavMeshAgent: the path check never runs and the level "
                            "cannot be won");
        }
        // Tested apart from the subject, so one scenario can receive two reports.
        if (!scenario->Target()) {
            file.Report(scenario->Owner(), fields + "target",
                        "no goal actor: there is nothing to walk to and the level cannot be won");
        }
    }
}

void EscapeContentChecks::CheckSlopesHaveBottomColliders(const Engine::CheckedFile& file) {
    if (file.IsPrefab())
        return;
    const std::string fields = "components[Game.Scenarios.NavSlopeSurface].fields.";
    for (NavSlopeSurface* slope : file.GetWorld().FindAll<NavSlopeSurface>(Engine::Include::Inactive)) {
        if (!file.Holds(slope->Owner()))
            continue;
        if (!slope->BottomSurface()) {
            file.Report(slope->Owner(), fields + "buttomSurface",
                        "slope has no bottom collider: it never links and no walker crosses it");
        }
        // Independent of the bottom collider test: a slope can fail both and is then reported
        // twice.
        if (!slope->SlopeBody()) {
            file.Report(slope->Owner(), fields + "parent",
                        "slope has no slope body: its walk targets are never placed");
        }
    }
}

}  // namespace Game::Scenarios

BOLTFALL_REGISTER_CONTENT_CHECK(Game::Scenarios::EscapeContentChecks::SubjectAgentName,
                                Game::Scenarios::EscapeContentChecks::CheckSubjectsHaveAgents)
BOLTFALL_REGISTER_CONTENT_CHECK(Game::Scenarios::EscapeContentChecks::SlopeBottomName,
                                Game::Scenarios::EscapeContentChecks::CheckSlopesHaveBottomColliders)
