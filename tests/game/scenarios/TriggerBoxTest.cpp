// The trigger box on real physics: balls dropped through a trigger volume onto the ground below;
// the box raises its event for each entry of a collider bearing its tag, and only for those, and
// runs the listeners set in its content fields. The content checker reports listeners that could
// not work.

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/ContentFolder.h"
#include "engine/scene/SceneManager.h"
#include "game/scenarios/TriggerBox.h"
#include "testing/GameTestWorld.h"

namespace Game::Scenarios::Testing {
namespace {

// A trigger 2 m tall between y = 1 and y = 3 over a ground, reacting to "Player", with the content
// listeners `listeners` (a JSON array) and the extra root objects `extra`.
std::string Scene(const std::vector<std::string>& ballTags, const std::string& listeners = "[]",
                  const std::string& extra = "") {
    std::string balls;
    for (std::size_t i = 0; i < ballTags.size(); ++i) {
        // Side by side along z, all inside the trigger's footprint.
        balls += R"(, {"name": "Ball)" + std::to_string(i) + R"(", "tag": ")" + ballTags[i] +
                 R"(", "transform": {"position": [0, 5, )" + std::to_string(static_cast<float>(i) - 1.0f) +
                 R"(], "scale": [0.5, 0.5, 0.5]},
             "components": [{"type": "Engine.SphereCollider"}, {"type": "Engine.RigidBody", "fields": {"mass": 1}}]})";
    }
    return R"({"name": "TriggerTest", "objects": [
      {"name": "Ground", "tag": "Ground", "layer": "Ground", "transform": {"position": [0, -0.5, 0], "scale": [20, 1, 20]},
       "components": [{"type": "Engine.BoxCollider"}, {"type": "Engine.RigidBody", "fields": {"isKinematic": true}}]},
      {"name": "Gate", "transform": {"position": [0, 2, 0], "scale": [2, 2, 4]},
       "components": [{"type": "Engine.BoxCollider", "fields": {"isTrigger": true}},
                      {"type": "Game.Scenarios.TriggerBox", "fields": {"tag": "Player", "listeners": )" +
           listeners + "}}]}" + balls + extra + "]}";
}

struct TriggerLevel {
    explicit TriggerLevel(const std::vector<std::string>& ballTags, const std::string& listeners = "[]",
                          const std::string& extra = "") {
        const auto file = world.DataDirectory() / "trigger.json";
        std::ofstream(file) << Scene(ballTags, listeners, extra);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(file);
        world.Step();
        world.GetWorld().FindFirst<TriggerBox>()->OnTriggerBoxEnter.Add([this] { ++entries; });
    }
    Engine::RigidBody& Ball(int index) {
        Engine::RigidBody* found = nullptr;
        for (Engine::RigidBody* body : world.GetWorld().FindAll<Engine::RigidBody>()) {
            if (body->Owner().Name() == "Ball" + std::to_string(index))
                found = body;
        }
        EXPECT_NE(found, nullptr) << "no ball " << index;
        return *found;
    }
    Engine::SceneObject& Named(const std::string& name) {
        for (Engine::SceneObject* root :
             world.GetWorld().FindFirst<TriggerBox>()->Owner().GetScene()->RootObjects()) {
            if (root->Name() == name)
                return *root;
        }
        throw std::runtime_error("no object " + name);
    }
    Game::Testing::GameTestWorld world;
    int entries = 0;
};

TEST(TriggerBox, EachEntryOfATaggedColliderRaisesTheEventAndOthersNothing) {
    struct Case {
        const char* label;
        std::vector<std::string> balls;
        int dropsOfTheFirst;  // times the first ball is dropped through
        int expected;
    } cases[] = {
        {"a tagged ball falls through", {"Player"}, 1, 1},
        {"an untagged ball falls through", {"Untagged"}, 1, 0},
        {"a ball of another tag", {"StructurePart"}, 1, 0},
        {"two tagged balls and an untagged one", {"Player", "Untagged", "Player"}, 1, 2},
        {"the same tagged ball dropped through twice: no once-only guard", {"Player"}, 2, 2},
    };
    for (const Case& c : cases) {
        TriggerLevel level(c.balls);
        // Prediction: from 5 m a ball reaches the trigger's top (3 m) in about 0.6 s and rests on
        // the ground well below its bottom (1 m) within 2 s.
        level.world.StepSeconds(0.3f);
        EXPECT_EQ(level.entries, 0) << c.label << ": nothing has reached the trigger yet";
        level.world.StepSeconds(2.0f);
        for (int drop = 1; drop < c.dropsOfTheFirst; ++drop) {
            level.Ball(0).SetPosition({0.0f, 5.0f, -1.0f});
            level.Ball(0).SetVelocity(glm::vec3(0.0f));
            level.world.StepSeconds(2.3f);
        }
        EXPECT_EQ(level.entries, c.expected) << c.label;
        EXPECT_LT(level.Ball(0).Owner().GetTransform().Position().y, 1.0f)
            << c.label << ": the ball fell through";
    }
}

TEST(TriggerBox, ContentListenersRunInOrderOnEveryQualifyingEntryBeforeTheRunTimeOnes) {
    const std::string extra = R"(,
      {"id": "door", "name": "Door"},
      {"id": "hidden", "name": "Hidden", "active": false},
      {"id": "sparks", "name": "Sparks", "components": [{"type": "Engine.ParticleEmitter", "fields": {"burstCount": 12, "lifetime": 10, "playOnAwake": false}}]})";
    struct Case {
        const char* label;
        const char* ball;
        std::string listeners;
        bool doorActive;
        bool hiddenActive;
        bool sparksPlayed;
    } cases[] = {
        {"SetActive false on the door", "Player",
         R"([{"target": "door", "action": "SetActive", "argument": "false"}])", false, false, false},
        {"SetActive with no argument shows a hidden object", "Player",
         R"([{"target": "hidden", "action": "SetActive"}])", true, true, false},
        {"ParticleEmitter.Play", "Player", R"([{"target": "sparks", "action": "ParticleEmitter.Play"}])",
         true, false, true},
        {"three listeners, all run", "Player",
         R"([{"target": "door", "action": "SetActive", "argument": "false"},
             {"target": "hidden", "action": "SetActive", "argument": "true"},
             {"target": "sparks", "action": "ParticleEmitter.Play"}])",
         false, true, true},
        {"an untagged ball runs nothing", "Untagged",
         R"([{"target": "door", "action": "SetActive", "argument": "false"}])", true, false, false},
    };
    for (const Case& c : cases) {
        TriggerLevel level({c.ball}, c.listeners, extra);
        bool doorActiveWhenRaised = true;
        level.world.GetWorld().FindFirst<TriggerBox>()->OnTriggerBoxEnter.Add(
            [&] { doorActiveWhenRaised = level.Named("Door").ActiveSelf(); });
        EXPECT_TRUE(level.Named("Door").ActiveSelf()) << c.label << ": nothing before the entry";
        level.world.StepSeconds(2.3f);
        EXPECT_EQ(level.Named("Door").ActiveSelf(), c.doorActive) << c.label;
        EXPECT_EQ(level.Named("Hidden").ActiveSelf(), c.hiddenActive) << c.label;
        const auto* emitter = level.Named("Sparks").GetComponent<Engine::ParticleEmitter>();
        EXPECT_EQ(emitter->AliveCount() > 0, c.sparksPlayed) << c.label;
        EXPECT_EQ(doorActiveWhenRaised, c.doorActive) << c.label << ": the run-time listeners come after";
    }
}

TEST(TriggerBox, ContentCheckReportsListenersThatCouldNotWork) {
    Engine::Testing::ContentFolder folder;
    struct Case {
        const char* label;
        std::string listener;
        std::string expected;  // the end of the reported line; empty: nothing reported
    } cases[] = {
        {"a working listener", R"({"target": "door", "action": "SetActive", "argument": "false"})", ""},
        {"an unknown action", R"({"target": "door", "action": "Explode"})",
         "unknown action \"Explode\" (known: "},
        {"no target", R"({"action": "SetActive"})", "listener has no target: its action could never run"},
        {"a bad argument", R"({"target": "door", "action": "SetActive", "argument": "maybe"})",
         "SetActive takes \"true\", \"false\" or nothing, not \"maybe\""},
        {"an actor action on an object without an actor",
         R"({"target": "door", "action": "Actor.ChangeState", "argument": "Happy"})", "has no actor"},
        {"an unknown actor state",
         R"({"target": "door", "action": "Actor.ChangeState", "argument": "Angry"})",
         "Actor.ChangeState takes \"Happy\", \"Sad\" or \"Dead\", not \"Angry\""},
        {"a trigger without a name", R"({"target": "door", "action": "Animator.SetTrigger"})",
         "Animator.SetTrigger needs the trigger's name as its argument"},
        {"a missing clip", R"({"target": "door", "action": "Sound.Play", "argument": "nope.wav"})",
         "no clip audio/nope.wav"},
    };
    for (const Case& c : cases) {
        folder.Write(
            "scenes/trigger.json",
            Engine::Testing::ContentFolder::File(
                {R"({"id": "door", "name": "Door"})",
                 R"({"name": "Gate", "components": [{"type": "Engine.BoxCollider", "fields": {"isTrigger": true}},
                              {"type": "Game.Scenarios.TriggerBox", "fields": {"tag": "Player", "listeners": [)" +
                     c.listener + "]}}]}"}));
        const std::vector<std::string> lines =
            folder.Lines("scenes/trigger.json", [](const Engine::ContentProblem& problem) {
                return problem.field.find("Game.Scenarios.TriggerBox.listeners[0]") == 0;
            });
        if (c.expected.empty()) {
            EXPECT_TRUE(lines.empty()) << c.label << ": " << (lines.empty() ? "" : lines.front());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << c.label;
        EXPECT_NE(lines.front().find("scenes/trigger.json: Gate: Game.Scenarios.TriggerBox.listeners[0]"),
                  std::string::npos)
            << c.label << ": names the file, the object and the listener: " << lines.front();
        EXPECT_NE(lines.front().find(c.expected), std::string::npos) << c.label << ": " << lines.front();
    }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
