// The confetti of a won level. Prediction: a scenario's success makes one burst, DistanceAhead in
// front of the main camera and DropBelowView below its centre line, wherever the camera looks; a
// failure makes none, and a celebration that is disabled hears nothing.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "game/effects/WinCelebration.h"
#include "testing/GameTestWorld.h"

namespace Game::Effects {
namespace {

using CoreTemplate::Scripts::ScenarioEventBus;
using CoreTemplate::Scripts::ScenarioEventType;

// Filters by the owner's name, so other emitters in the world don't count. The spawned burst's
// emitter must sit on an object named exactly "WinBurst": after a rename the winning cases would
// fail, while the cases expecting none would pass without proving anything.
std::vector<Engine::ParticleEmitter*> Bursts(Game::Testing::GameTestWorld& world) {
    std::vector<Engine::ParticleEmitter*> bursts;
    for (Engine::ParticleEmitter* emitter : world.GetWorld().FindAll<Engine::ParticleEmitter>()) {
        if (emitter->Owner().Name() == "WinBurst")
            bursts.push_back(emitter);
    }
    return bursts;
}

TEST(WinCelebrationTest, ASuccessThrowsOneBurstIntoTheViewAndNothingElseDoes) {
    const struct {
        const char* what;
        ScenarioEventType result;
        bool enabled;
        float cameraYaw;  // degrees
        int bursts;
    } cases[] = {
        {"a win, camera looking along +z", ScenarioEventType::Success, true, 0.0f, 1},
        {"a win, camera turned half round", ScenarioEventType::Success, true, 180.0f, 1},
        {"a win, camera turned a quarter", ScenarioEventType::Success, true, 90.0f, 1},
        {"a loss", ScenarioEventType::Failed, true, 0.0f, 0},
        {"a win with the celebration disabled", ScenarioEventType::Success, false, 0.0f, 0},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps an earlier burst out of the next count, which is
        // compared exactly.
        Game::Testing::GameTestWorld world;
        world.CreateScene();
        Engine::SceneObject& cameraObject = world.CreateObject("MainCamera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Engine::Camera>();
        const glm::vec3 cameraPosition{1.0f, 4.0f, -9.0f};
        cameraObject.GetTransform().SetPosition(cameraPosition);
        // Yaw only, so the view stays level and a drop along world y is also a drop below the
        // centre line.
        cameraObject.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, c.cameraYaw, 0.0f))));
        auto& celebration = world.CreateObject("Effects").AddComponent<WinCelebration>();
        celebration.burst = Engine::Template::Prefab("prefabs/effects/win-burst.json");
        // One frame passes while the celebration is still enabled, so the last case switches off a
        // component that has already run.
        world.Step();
        celebration.SetEnabled(c.enabled);

        ScenarioEventBus::Publish(c.result);
        world.Step();

        const std::vector<Engine::ParticleEmitter*> bursts = Bursts(world);
        // A wrong count ends the whole test here, leaving the remaining cases unrun.
        ASSERT_EQ(static_cast<int>(bursts.size()), c.bursts) << c.what;
        // Cases without a burst have no position to check, and front() on an empty vector is
        // undefined.
        if (bursts.empty())
            continue;
        const glm::vec3 forward = cameraObject.GetTransform().Forward();
        // At yaw 90 forward is +x, giving (1 + DistanceAhead, 4 - DropBelowView, -9); at 180 it is
        // -z, giving (1, 4 - DropBelowView, -9 - DistanceAhead).
        const glm::vec3 expected = cameraPosition + forward * WinCelebration::DistanceAhead -
                                   glm::vec3(0.0f, WinCelebration::DropBelowView, 0.0f);
        const glm::vec3 at = bursts.front()->Owner().GetTransform().Position();
        // The tolerance absorbs the rounding of the rotated forward vector.
        EXPECT_NEAR(glm::distance(at, expected), 0.0f, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace Game::Effects
