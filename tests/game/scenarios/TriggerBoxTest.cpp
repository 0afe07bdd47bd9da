// The trigger box on real physics: balls dropped through a trigger volume onto the ground below;
// the box raises its event for each entry of a collider bearing its tag, and only for those.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"
#include "game/scenarios/TriggerBox.h"
#include "testing/GameTestWorld.h"

namespace Game::Scenarios::Testing {
namespace {

// A trigger 2 m tall between y = 1 and y = 3 over a ground, reacting to "Player".
std::string Scene(const std::vector<std::string>& ballTags) {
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
                      {"type": "Game.Scenarios.TriggerBox", "fields": {"tag": "Player"}}]})" +
           balls + "]}";
}

struct TriggerLevel {
    explicit TriggerLevel(const std::vector<std::string>& ballTags) {
        const auto file = world.DataDirectory() / "trigger.json";
        std::ofstream(file) << Scene(ballTags);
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

}  // namespace
}  // namespace Game::Scenarios::Testing
