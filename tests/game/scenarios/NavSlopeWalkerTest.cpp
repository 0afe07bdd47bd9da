// Slope walking in a real escape level: the shipped cat on a high terrace, a middle ledge and a
// low yard with its friend, each a separate island of the navigation mesh, joined only by two
// slopes that are not part of the mesh. Each slope links when a small box (its bottom collider)
// drops into its landing trigger while the slope lies along world x.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/events/BusRecorder.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/flow/FlowGame.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/NavSlopeSurface.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/scenarios/ScenarioManager.h"

namespace Game::Scenarios::Testing {
namespace {

using CoreTemplate::Scripts::ScenarioEventType;
using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;

// Terrace x in [-7, -3] (top 3.0), ledge x in [-0.5, 2.5] (top 1.5), yard x in [4.9, 9] (top 0).
// Each slope is 3 m long, tilted 30 degrees down towards +x; its end markers run 0.3 m under the
// walking face, so the walk targets (0.65 m above them) are where the cat's origin rides.
const char* const SlopeLevel = R"({"objects": [
  {"prefab": "prefabs/escape/escape-level-base.json", "overrides": {"children": {
    "ScenarioManager/Scenario": {"components": {"Game.Scenarios.EscapeScenario": {"fields": {
      "subject": "walker", "target": "friend"}}}}}}},
  {"name": "Navigation", "components": [{"type": "Engine.NavMeshSurface", "fields": {
    "layers": ["Ground"], "agentRadius": 0.35, "agentHeight": 0.9, "agentMaxClimb": 0.3, "cellSize": 0.1,
    "cellHeight": 0.05}}]},
  {"name": "Terrace", "layer": "Ground", "transform": {"position": [-5, 1.5, 0], "scale": [4, 3, 2]},
   "components": [{"type": "Engine.BoxCollider"}]},
  {"name": "Ledge", "layer": "Ground", "transform": {"position": [1, 0.75, 0], "scale": [3, 1.5, 2]},
   "components": [{"type": "Engine.BoxCollider"}]},
  {"name": "Yard", "layer": "Ground", "transform": {"position": [6.95, -0.5, 0], "scale": [4.1, 1, 2]},
   "components": [{"type": "Engine.BoxCollider"}]},
  {"id": "slope1", "name": "Slope1", "transform": {"position": [-1.701, 1.95, 0], "rotation": [0, 0, -30]},
   "children": [{"id": "slope1A", "name": "EndA"}, {"id": "slope1B", "name": "EndB"}]},
  {"id": "slope2", "name": "Slope2", "transform": {"position": [3.799, 0.45, 0], "rotation": [0, 0, -30]},
   "children": [{"id": "slope2A", "name": "EndA"}, {"id": "slope2B", "name": "EndB"}]},
  {"id": "landing1", "name": "Landing1", "transform": {"position": [-0.4, 1.8, 0]},
   "components": [{"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "size": [1, 0.6, 2]}},
                  {"type": "Game.Scenarios.NavSlopeSurface", "fields": {"parent": "slope1", "surfaceLenght": 3,
                   "offsetDistance": 0.8, "targetEndA": "slope1A", "targetEndB": "slope1B", "forwardAxis": 1,
                   "buttomSurface": "foot1", "nextSlope": "landing2"}}]},
  {"id": "landing2", "name": "Landing2", "transform": {"position": [5.1, 0.3, 0]},
   "components": [{"type": "Engine.BoxCollider", "fields": {"isTrigger": true, "size": [1, 0.6, 2]}},
                  {"type": "Game.Scenarios.NavSlopeSurface", "fields": {"parent": "slope2", "surfaceLenght": 3,
                   "offsetDistance": 0.8, "targetEndA": "slope2A", "targetEndB": "slope2B", "forwardAxis": 1,
                   "buttomSurface": "foot2"}}]},
  {"id": "foot1", "name": "Foot1", "active": false, "transform": {"position": [-0.4, 2.6, 0.6]},
   "components": [{"type": "Engine.BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                  {"type": "Engine.RigidBody", "fields": {"mass": 0.5}}]},
  {"id": "foot2", "name": "Foot2", "active": false, "transform": {"position": [5.1, 1.1, 0.6]},
   "components": [{"type": "Engine.BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}},
                  {"type": "Engine.RigidBody", "fields": {"mass": 0.5}}]},
  {"id": "walker", "prefab": "prefabs/escape/cat.json", "overrides": {
    "name": "Walker", "transform": {"position": [-6, 3.35, 0], "rotation": [0, 90, 0]},
    "components": {"Game.Scenarios.NavSlopeWalker": {"fields": {"_slope": "landing1"}}}}},
  {"id": "friend", "name": "Friend", "transform": {"position": [8, 0.35, 0]},
   "components": [{"type": "Game.Actors.GenericActor"}]}
]})";

struct SlopeLevelGame {
    FlowGame game{ShippedBuild()};

    SlopeLevelGame() {
        game.Write("scenes/flow-test-level.json", SlopeLevel);
        game.Start();
        EXPECT_TRUE(game.StepUntilLoaded()) << "the slope level did not load";
    }
    NavSlopeWalker& Walker() { return *game.Find("Walker").GetComponent<NavSlopeWalker>(); }
    Engine::NavMeshAgent& Agent() { return *game.Find("Walker").GetComponent<Engine::NavMeshAgent>(); }
    NavSlopeSurface& Slope(int index) {
        return *game.Find("Landing" + std::to_string(index)).GetComponent<NavSlopeSurface>();
    }
    EscapeScenario& Scenario() {
        auto& manager = *game.Find("ScenarioManager").GetComponent<ScenarioManager>();
        return *dynamic_cast<EscapeScenario*>(manager.CurrentScenario());
    }
    void Drop(int foot) { game.Find("Foot" + std::to_string(foot)).SetActive(true); }
};

// What one frame of the run looked like.
struct FrameRecord {
    int crossed = 0;
    bool walking = false;
    bool agentEnabled = true;
    float stoppingDistance = 0.0f;
    bool agentSent = false;
    NavSlopeSurface* slope = nullptr;
    glm::vec3 at{0.0f};
};

TEST(NavSlopeWalker, WalksAChainOfSlopesInOrderAndChecksThePathAfterTheLast) {
    // Prediction: each crossing is carried for 0.6 + 2.0 + 0.3 s (174 or 175 frames at 1/60 s with
    // the agent off); the second slope's walk starts in the frame the first ends when it linked
    // meanwhile, or waits with the agent on and a 0.1 m stopping distance until it links; after the
    // second, in the same frame, the level's 1.3 m stopping distance is back and the path check
    // sends the agent on to the friend, which wins the level.
    struct Case {
        const char* label;
        bool secondLinksDuringFirst;
    } cases[] = {
        {"second slope links while the first is walked", true},
        {"second slope links three seconds later", false},
    };
    for (const Case& c : cases) {
        SlopeLevelGame level;
        CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success};
        NavSlopeWalker& walker = level.Walker();
        EXPECT_FLOAT_EQ(walker.CachedStoppingDistance(), 1.3f) << c.label;
        EXPECT_FLOAT_EQ(level.Agent().stoppingDistance, NavSlopeWalker::AgentStoppingDistance) << c.label;
        level.game.World().StepSeconds(1.0f);
        EXPECT_FALSE(level.Slope(1).IsLinked()) << c.label;
        EXPECT_FALSE(level.Scenario().AgentSent()) << c.label << ": the terrace leads nowhere yet";
        level.Drop(1);

        std::vector<FrameRecord> frames;
        int secondDroppedAt = -1;
        for (int frame = 0; frame < 60 * 30 && results.events.empty(); ++frame) {
            if (c.secondLinksDuringFirst && secondDroppedAt < 0 && walker.IsWalking() &&
                !level.Agent().Enabled()) {
                level.Drop(2);
                secondDroppedAt = frame;
            }
            if (!c.secondLinksDuringFirst && secondDroppedAt < 0 && walker.SlopesCrossed() == 1 &&
                frames.size() > 0 && frames.back().crossed == 1 && static_cast<int>(frames.size()) - 1 - [&] {
                    int first = 0;
                    while (frames[static_cast<std::size_t>(first)].crossed == 0)
                        ++first;
                    return first;
                }() >= 180) {
                level.Drop(2);
                secondDroppedAt = frame;
            }
            level.game.World().Step();
            frames.push_back({walker.SlopesCrossed(), walker.IsWalking(), level.Agent().Enabled(),
                              level.Agent().stoppingDistance, level.Scenario().AgentSent(),
                              walker.CurrentSlope(), level.game.Find("Walker").GetTransform().Position()});
        }
        ASSERT_EQ(results.events.size(), 1u) << c.label << ": the cat never reached its friend";
        ASSERT_GE(secondDroppedAt, 0) << c.label;
        EXPECT_TRUE(level.Slope(1).IsLinked()) << c.label;
        EXPECT_TRUE(level.Slope(2).IsLinked()) << c.label;

        // Carried frames (agent off) come in two runs, one per slope.
        std::vector<int> carried;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (!frames[i].agentEnabled && (i == 0 || frames[i - 1].agentEnabled))
                carried.push_back(0);
            if (!frames[i].agentEnabled)
                ++carried.back();
        }
        ASSERT_EQ(carried.size(), 2u) << c.label << ": carried runs";
        for (int run : carried)
            EXPECT_NEAR(run, 174, 1) << c.label << ": frames carried over one slope";

        std::size_t firstDone = 0;
        while (frames[firstDone].crossed == 0)
            ++firstDone;
        std::size_t secondDone = firstDone;
        while (frames[secondDone].crossed < 2)
            ++secondDone;
        EXPECT_EQ(frames[firstDone].slope, &level.Slope(2))
            << c.label << ": the walker moved on to the next slope";
        EXPECT_LT(frames[firstDone].at.y, 2.0f) << c.label << ": the first crossing ends on the ledge";
        if (c.secondLinksDuringFirst) {
            EXPECT_TRUE(frames[firstDone].walking)
                << c.label << ": the second walk did not start in the same frame";
        } else {
            // Waiting on the ledge: agent on, 0.1 m stopping distance, not walking, standing still.
            for (std::size_t i = firstDone + 1; i < firstDone + 170; ++i) {
                EXPECT_FALSE(frames[i].walking) << c.label << ": frame " << i;
                EXPECT_TRUE(frames[i].agentEnabled) << c.label << ": frame " << i;
                EXPECT_FLOAT_EQ(frames[i].stoppingDistance, NavSlopeWalker::AgentStoppingDistance) << c.label;
            }
            EXPECT_LT(glm::distance(frames[firstDone + 60].at, frames[firstDone + 170].at), 0.05f)
                << c.label << ": the cat wandered while waiting";
        }
        for (std::size_t i = 0; i < secondDone; ++i)
            EXPECT_FALSE(frames[i].agentSent) << c.label << ": sent before the last slope, frame " << i;
        EXPECT_FLOAT_EQ(frames[secondDone].stoppingDistance, 1.3f)
            << c.label << ": stopping distance restored";
        EXPECT_TRUE(frames[secondDone].agentSent)
            << c.label << ": no path check in the frame of the last slope";
        EXPECT_LT(frames[secondDone].at.y, 0.6f) << c.label << ": the second crossing ends in the yard";
    }
}

TEST(NavSlopeSurface, LinksOnlyOnItsBottomColliderWhileSpreadAlongX) {
    // Prediction: the targets lie 0.8 × cos 30° beyond the ends and 0.65 m above them; a slope
    // turned to run along z has targets 0 m apart in x and ignores its bottom collider, and after it
    // is turned back the next entry links it, announcing the higher target as the start.
    SlopeLevelGame level;
    NavSlopeSurface& slope = level.Slope(1);
    std::vector<std::pair<glm::vec3, glm::vec3>> announced;
    slope.onSurfaceReady.Add([&](glm::vec3 start, glm::vec3 end) { announced.push_back({start, end}); });
    level.game.World().Step();
    const float along = 0.8f * std::cos(glm::radians(30.0f));
    EXPECT_NEAR(slope.TargetA().x, -1.701f - 1.5f * std::cos(glm::radians(30.0f)) - along, 1e-3f);
    EXPECT_NEAR(slope.TargetA().y, 1.95f + 1.5f * 0.5f + 0.65f, 1e-3f);
    EXPECT_NEAR(slope.TargetB().y, 1.95f - 1.5f * 0.5f + 0.65f, 1e-3f);

    struct Step {
        const char* label;
        float yaw;  // of the slope body, degrees
        bool linked;
    } steps[] = {
        {"turned along z: ignored", 90.0f, false},
        {"along x again: links", 0.0f, true},
        {"a second entry after linking", 0.0f, true},
    };
    Engine::SceneObject& foot = level.game.Find("Foot1");
    for (const Step& s : steps) {
        level.game.Find("Slope1").GetTransform().SetEulerAngles({0.0f, s.yaw, -30.0f});
        level.game.World().Step();
        foot.SetActive(false);
        foot.GetTransform().SetPosition({-0.4f, 2.6f, 0.6f});
        level.game.World().Step();
        foot.SetActive(true);
        level.game.World().StepSeconds(1.0f);
        EXPECT_EQ(slope.IsLinked(), s.linked) << s.label;
    }
    ASSERT_EQ(announced.size(), 1u) << "announcements";
    EXPECT_GT(announced[0].first.y, announced[0].second.y) << "the start is the higher target";
    EXPECT_LT(announced[0].first.x, announced[0].second.x) << "the walk goes down towards +x";
}

}  // namespace
}  // namespace Game::Scenarios::Testing
