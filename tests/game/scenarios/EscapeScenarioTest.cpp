// The escape goal in a real level loaded by the shipped first scene through the escape level base:
// a walker on a stone causeway 2 m wide, its friend at the other end, and between them a heavy box
// carved into the navigation mesh. Pushed off the causeway, the box stops cutting the way; the
// scenario's next check finds a complete path, sends the agent, and the arrival wins once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/events/BusRecorder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/RigidBody.h"
#include "game/actors/GenericActor.h"
#include "game/flow/FlowGame.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/ScenarioManager.h"

namespace Game::Scenarios::Testing {
namespace {

using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioEventType;
using Game::Actors::ActorState;
using Game::Actors::GenericActor;
using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;

// The causeway runs along x from -6 to 6 (top at y = 0, z in [-1, 1]); the blocker stands across
// it at x = 0; the walker starts at x = -4, its friend waits at x = 4.
std::string EscapeLevel(bool moveAtStart, float walkerX = -4.0f, float friendY = 0.35f) {
    return std::string(R"({"objects": [
  {"prefab": "prefabs/escape/escape-level-base.json", "overrides": {"children": {
    "ScenarioManager/Scenario": {"components": {"Game.Scenarios.EscapeScenario": {"fields": {
      "subject": "walker", "target": "friend", "enableAgentmoveAtStart": )") +
           (moveAtStart ? "true" : "false") + R"(}}}}}}},
  {"name": "Navigation", "components": [{"type": "Engine.NavMeshSurface", "fields": {
    "layers": ["Ground"], "agentRadius": 0.35, "agentHeight": 0.9, "agentMaxClimb": 0.3, "cellSize": 0.1,
    "cellHeight": 0.05}}]},
  {"name": "Causeway", "tag": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [12, 1, 2]},
   "components": [{"type": "Engine.BoxCollider"}, {"type": "Engine.RigidBody", "fields": {"isKinematic": true}}]},
  {"name": "Blocker", "tag": "StructurePart", "layer": "StructurePart",
   "transform": {"position": [0, 0.6, 0], "scale": [0.6, 1.2, 2.4]},
   "components": [{"type": "Engine.BoxCollider"}, {"type": "Engine.RigidBody", "fields": {"mass": 5}},
                  {"type": "Engine.NavMeshObstacle"}]},
  {"id": "walker", "name": "Walker", "transform": {"position": [)" +
           std::to_string(walkerX) + R"(, 0.35, 0]},
   "components": [{"type": "Engine.NavMeshAgent", "fields": {"speed": 1.8, "acceleration": 6, "stoppingDistance": 1.1,
                                                               "radius": 0.35, "height": 0.8, "baseOffset": 0.35}},
                  {"type": "Engine.NavMeshWalkable", "fields": {"walkable": false}}]},
  {"id": "friend", "name": "Friend", "transform": {"position": [4, )" +
           std::to_string(friendY) + R"(, 0]},
   "components": [{"type": "Game.Actors.GenericActor", "fields": {"sadVFX": "friendSad", "happyVFX": "friendHappy"}}],
   "children": [{"id": "friendSad", "name": "FriendSad", "active": false},
                {"id": "friendHappy", "name": "FriendHappy", "active": false}]}
]})";
}

struct EscapeLevelGame {
    FlowGame game{ShippedBuild()};

    explicit EscapeLevelGame(bool moveAtStart = true, float walkerX = -4.0f, float friendY = 0.35f) {
        game.Write("scenes/flow-test-level.json", EscapeLevel(moveAtStart, walkerX, friendY));
        game.Start();
        EXPECT_TRUE(game.StepUntilLoaded()) << "the escape level did not load";
    }
    EscapeScenario& Scenario() {
        auto& manager = *game.Find("ScenarioManager").GetComponent<ScenarioManager>();
        return *dynamic_cast<EscapeScenario*>(manager.CurrentScenario());
    }
    Engine::NavMeshAgent& Agent() { return *game.Find("Walker").GetComponent<Engine::NavMeshAgent>(); }
    glm::vec3 WalkerAt() { return game.Find("Walker").GetTransform().Position(); }
    GenericActor& Friend() { return *game.Find("Friend").GetComponent<GenericActor>(); }
    // Shoves the blocker off the side of the causeway.
    void PushBlockerOff() {
        auto& body = *game.Find("Blocker").GetComponent<Engine::RigidBody>();
        body.SetVelocity({0.0f, 0.0f, -6.0f});
    }
};

TEST(EscapeScenario, SendsTheAgentOnlyAlongACompletePathAndWinsOnceOnArrival) {
    // Prediction: while the blocker stands the path is partial and the walker never moves; once it
    // is pushed off, a check within about a second (the hole lifts as soon as the box moves) sends
    // the agent, which walks the 8 m at 1.8 m/s and stops within its 1.1 m stopping distance of the
    // friend, winning once; nothing is sent in the level where the blocker stays.
    struct Case {
        const char* label;
        bool pushBlocker;
    } cases[] = {
        {"blocker pushed off the causeway", true},
        {"blocker left standing", false},
    };
    for (const Case& c : cases) {
        EscapeLevelGame level;
        CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success,
                                                          ScenarioEventType::Failed};
        CoreTests::PayloadBusRecorder<GameStateEventType, GameStateEventType> states{
            GameStateEventType::WinGame};
        EscapeScenario& scenario = level.Scenario();
        const glm::vec3 start = level.WalkerAt();
        EXPECT_EQ(level.Friend().State(), ActorState::Sad) << c.label << ": the friend waits sad";
        EXPECT_TRUE(level.game.Find("FriendSad").ActiveSelf()) << c.label;

        level.game.World().StepSeconds(3.0f);
        EXPECT_GE(scenario.PathChecks(), 3) << c.label << ": a check at start and one a second";
        EXPECT_EQ(scenario.LastPath().Status(), Engine::NavMeshPathStatus::PathPartial) << c.label;
        EXPECT_FALSE(scenario.AgentSent()) << c.label << ": a partial path was handed to the agent";
        EXPECT_LT(glm::distance(level.WalkerAt(), start), 0.05f)
            << c.label << ": the walker moved while cut off";

        if (c.pushBlocker)
            level.PushBlockerOff();
        bool sent = false;
        float sentAfter = 0.0f;
        for (int frame = 0; frame < 60 * 12 && results.events.empty(); ++frame) {
            level.game.World().Step();
            if (!sent && scenario.AgentSent()) {
                sent = true;
                sentAfter = static_cast<float>(frame + 1) / 60.0f;
            }
        }
        if (!c.pushBlocker) {
            EXPECT_FALSE(sent) << c.label << ": the agent was sent";
            EXPECT_TRUE(results.events.empty()) << c.label << ": won without a way through";
            EXPECT_LT(glm::distance(level.WalkerAt(), start), 0.05f) << c.label;
            EXPECT_EQ(level.Friend().State(), ActorState::Sad) << c.label;
            continue;
        }
        ASSERT_TRUE(sent) << c.label << ": the agent was never sent";
        EXPECT_LT(sentAfter, 2.0f) << c.label << ": sent " << sentAfter << " s after the push";
        ASSERT_EQ(results.events, std::vector<ScenarioEventType>{ScenarioEventType::Success}) << c.label;
        EXPECT_EQ(states.events.size(), 1u) << c.label << ": WinGame published";
        EXPECT_TRUE(scenario.IsComplete()) << c.label;
        EXPECT_EQ(level.Friend().State(), ActorState::Happy) << c.label << ": the friend turns happy";
        EXPECT_TRUE(level.game.Find("FriendHappy").ActiveSelf()) << c.label;
        EXPECT_FALSE(level.game.Find("FriendSad").ActiveSelf()) << c.label;
        const glm::vec3 arrived = level.WalkerAt();
        const glm::vec3 goal = level.Friend().GetTransform().Position();
        EXPECT_LE(glm::distance(arrived - glm::vec3(0.0f, level.Agent().baseOffset, 0.0f), goal),
                  level.Agent().stoppingDistance + EscapeScenario::ArrivalSlack)
            << c.label << ": arrival is within the stopping distance of the walker's feet";

        // The agent stops where it stood, and nothing more is published.
        level.game.World().StepSeconds(3.0f);
        EXPECT_LT(glm::distance(level.WalkerAt(), arrived), 0.35f) << c.label << ": the walker went on";
        EXPECT_EQ(results.events.size(), 1u) << c.label;
        EXPECT_EQ(states.events.size(), 1u) << c.label;
    }
}

TEST(EscapeScenario, ArrivalIsMeasuredFromTheWalkersFeetSoItWinsAtOnce) {
    // Prediction: the walker's object floats its agent's base offset (0.35 m) above the mesh, while
    // a friend standing on the mesh has its origin on it. A walker that stops within its stopping
    // distance (1.1 m) of the friend on the ground has arrived, and the level is won within a
    // second, however far apart the two origins are in height; one that stands farther off walks
    // up first and then wins.
    struct Case {
        const char* label;
        float walkerX;  // the friend stands at x = 4
        float friendY;
    } cases[] = {
        {"1.05 m off, the friend on the mesh", 4.0f - 1.05f, 0.0f},
        {"1.08 m off, the friend on the mesh", 4.0f - 1.08f, 0.0f},
        {"1.05 m off, both at the same height", 4.0f - 1.05f, 0.35f},
        {"3 m off, the friend on the mesh", 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        EscapeLevelGame level(true, c.walkerX, c.friendY);
        EscapeScenario& scenario = level.Scenario();
        level.PushBlockerOff();
        const float walk = std::max(0.0f, 4.0f - c.walkerX - level.Agent().stoppingDistance) / 1.8f;
        // A walker that stands in reach already wins while the level loads.
        float wonAfter = scenario.IsComplete() ? 0.0f : -1.0f;
        for (int frame = 1; frame <= 60 * 10 && wonAfter < 0.0f; ++frame) {
            level.game.World().Step();
            if (scenario.IsComplete())
                wonAfter = static_cast<float>(frame) / 60.0f;
        }
        ASSERT_GE(wonAfter, 0.0f) << c.label << ": never won";
        EXPECT_LE(wonAfter, walk + 1.0f) << c.label << ": won " << wonAfter << " s in";
    }
}

TEST(EscapeScenario, ChecksOncePerSecondOfGameTimeFromTheStartOrAfterTheFirstPeriod) {
    // Prediction: with enableAgentmoveAtStart the first check runs before the first frame; without
    // it the first comes once 1.0 s of game time has passed. At 0.25 s a frame a check comes every
    // fourth frame; one frame of 1.5 s gives a single check and the count starts over.
    struct Case {
        const char* label;
        bool moveAtStart;
    } cases[] = {{"check at start", true}, {"first check after a second", false}};
    for (const Case& c : cases) {
        EscapeLevelGame level(c.moveAtStart);
        EscapeScenario& scenario = level.Scenario();
        const int atStart = scenario.PathChecks();
        EXPECT_EQ(atStart, c.moveAtStart ? 1 : 0) << c.label << ": checks before the first period";
        std::vector<int> perFrame;
        for (int frame = 0; frame < 8; ++frame) {
            const int before = scenario.PathChecks();
            level.game.World().Step(1, 0.25f);
            perFrame.push_back(scenario.PathChecks() - before);
        }
        // The loading frames already counted some time: the four-frame rhythm holds wherever it starts.
        int checks = 0;
        for (int made : perFrame)
            checks += made;
        EXPECT_EQ(checks, 2) << c.label << ": checks in 2 s at 0.25 s a frame";
        for (std::size_t i = 4; i < perFrame.size(); ++i)
            EXPECT_EQ(perFrame[i], perFrame[i - 4]) << c.label << ": frame " << i << " breaks the rhythm";
        const int beforeLong = scenario.PathChecks();
        level.game.World().Step(1, 1.5f);
        EXPECT_EQ(scenario.PathChecks() - beforeLong, 1) << c.label << ": one check in a 1.5 s frame";
        level.game.World().Step(3, 0.25f);
        EXPECT_EQ(scenario.PathChecks() - beforeLong, 1) << c.label << ": the count started over at 0";
        level.game.World().Step(1, 0.25f);
        EXPECT_EQ(scenario.PathChecks() - beforeLong, 2) << c.label << ": a second after the long frame";
    }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
