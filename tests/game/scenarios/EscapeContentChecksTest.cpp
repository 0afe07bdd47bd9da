// The escape content checks (and the navigation surface's own) run through the real content
// checker on small escape scenes written into a content folder of their own: each fault gives one
// line naming the file, the object and the field.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/ContentFolder.h"
#include "engine/scene/ContentProblem.h"

namespace Game::Scenarios::Testing {
namespace {

struct Parts {
    bool walkable = true;  // the floor is on a layer the surface bakes
    bool subject = true;   // the scenario names its subject
    bool agent = true;     // the subject walks by an agent
    bool bottom = true;    // the slope names its bottom collider
};

std::string Scene(const Parts& p) {
    const std::string subject = p.subject ? R"("subject": "cat", )" : "";
    const std::string agent = p.agent ? R"({"type": "Engine.NavMeshAgent"}, )" : "";
    const std::string bottom = p.bottom ? R"(, "buttomSurface": "plank")" : "";
    return std::string(R"({"objects": [
  {"name": "Navigation", "components": [{"type": "Engine.NavMeshSurface", "fields": {"layers": ["Ground"]}}]},
  {"name": "Floor", "layer": ")") +
           (p.walkable ? "Ground" : "Default") +
           R"(", "transform": {"position": [0, -0.5, 0], "scale": [10, 1, 4]},
   "components": [{"type": "Engine.BoxCollider"}]},
  {"name": "Scenario", "components": [{"type": "Game.Scenarios.EscapeScenario", "fields": {)" +
           subject + R"("target": "friend"}}]},
  {"id": "cat", "name": "Cat", "components": [)" +
           agent + R"({"type": "Engine.NavMeshWalkable", "fields": {"walkable": false}}]},
  {"id": "friend", "name": "Friend", "transform": {"position": [4, 0, 0]},
   "components": [{"type": "Game.Actors.GenericActor"}]},
  {"id": "plank", "name": "Plank", "transform": {"position": [0, 3, 3]},
   "components": [{"type": "Engine.BoxCollider"}, {"type": "Engine.RigidBody"}],
   "children": [{"id": "endA", "name": "EndA"}, {"id": "endB", "name": "EndB"}]},
  {"name": "Landing", "transform": {"position": [2, 0.2, 3]},
   "components": [{"type": "Engine.BoxCollider", "fields": {"isTrigger": true}},
                  {"type": "Game.Scenarios.NavSlopeSurface", "fields": {"parent": "plank", "targetEndA": "endA",
                   "targetEndB": "endB", "forwardAxis": 1)" +
           bottom + R"(}}]}
]})";
}

bool FromEscapeChecks(const Engine::ContentProblem& problem) {
    for (const char* words :
         {"escape subject", "goal actor", "bottom collider", "slope body", "nothing to walk on"}) {
        if (problem.message.find(words) != std::string::npos)
            return true;
    }
    return false;
}

TEST(EscapeContentChecks, EachFaultIsOneLineNamingFileObjectAndField) {
    // Prediction: the whole scene is clean; each part taken away gives exactly its own line.
    struct Case {
        const char* label;
        Parts parts;
        std::vector<std::string> expected;
    } cases[] = {
        {"a complete escape level is clean", {}, {}},
        {"no escape subject",
         {.subject = false},
         {"scenes/level.json: Scenario: components[Game.Scenarios.EscapeScenario].fields.subject: no escape "
          "subject: nothing walks to the goal and the level cannot be won"}},
        {"an escape subject without an agent",
         {.agent = false},
         {"scenes/level.json: Scenario: components[Game.Scenarios.EscapeScenario].fields.subject: escape "
          "subject 'Cat' has no Engine.NavMeshAgent: the path check never runs and the level cannot be won"}},
        {"a slope without its bottom collider",
         {.bottom = false},
         {"scenes/level.json: Landing: components[Game.Scenarios.NavSlopeSurface].fields.buttomSurface: "
          "slope "
          "has no bottom collider: it never links and no walker crosses it"}},
        {"a navigation surface with nothing walkable",
         {.walkable = false},
         {"scenes/level.json: Navigation: components[Engine.NavMeshSurface]: nothing to walk on: no enabled "
          "collider on its layers or marked walkable"}},
    };
    for (const Case& c : cases) {
        Engine::Testing::ContentFolder folder;
        folder.Write("scenes/level.json", Scene(c.parts));
        EXPECT_EQ(folder.Lines("scenes/level.json", FromEscapeChecks), c.expected) << c.label;
    }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
