// Bodies, colliders and joints do not come or go while the physics world is inside its step:
// enabling or disabling one from a substep callback logs an error that says to do it after the
// step, and the change reaches the simulation only once the step is over.

#include <gtest/gtest.h>

#include <functional>

#include "PhysicsTestScene.h"

using namespace PhysicsTesting;
using Engine::RigidBody;

namespace {

struct Scene : PhysicsScene {
    Scene() {
        Ground();
        falling = &Box("Falling", {0, 3, 0}, {1, 1, 1}, 1.0f);
        loose = &Box("Loose", {3, 0.5f, 0}, {1, 1, 1}, 0.0f);
        bystander = &Box("Bystander", {-3, 3, 0}, {1, 1, 1}, 1.0f);
    }
    Engine::SceneObject* falling = nullptr;
    Engine::SceneObject* bystander = nullptr;  // falls whatever happens to the others
    Engine::SceneObject* loose = nullptr;      // a collider without a body
};

}  // namespace

TEST(PhysicsStepGuard, ComponentsEnabledOrDisabledInsideTheStepWaitUntilItIsOver) {
    // Prediction: the request made from inside the step logs one error naming the remedy and
    // does not change what the step simulates; right after the step the world matches the
    // components again. A box nobody touches keeps falling throughout.
    const struct {
        const char* label;
        std::function<void(Scene&)> request;
        // Whether the change has reached the simulation.
        std::function<bool(Scene&)> applied;
    } cases[] = {
        {"adding a rigid body", [](Scene& s) { s.loose->AddComponent<RigidBody>(); },
         [](Scene& s) { return s.loose->GetComponent<RigidBody>()->IsSimulated(); }},
        {"disabling a rigid body", [](Scene& s) { s.falling->GetComponent<RigidBody>()->SetEnabled(false); },
         [](Scene& s) { return !s.falling->GetComponent<RigidBody>()->IsSimulated(); }},
        {"disabling a collider",
         [](Scene& s) { s.loose->GetComponent<Engine::BoxCollider>()->SetEnabled(false); },
         [](Scene& s) { return s.Physics().ColliderCount() == 3; }},
        {"adding a joint", [](Scene& s) { s.Weld(*s.falling, nullptr); },
         [](Scene& s) { return s.Physics().JointCount() == 1; }},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.Frames(1);
        bool requested = false;
        bool appliedInsideTheStep = false;
        scene.Physics().OnSubstep.Add([&](float) {
            if (!requested) {
                requested = true;
                c.request(scene);
                return;
            }
            appliedInsideTheStep = appliedInsideTheStep || c.applied(scene);
        });
        const float heightBefore = scene.bystander->GetTransform().Position().y;
        scene.Frames(1);
        ASSERT_TRUE(requested) << c.label;
        EXPECT_TRUE(scene.world.Logs().Contains(Engine::LogLevel::Error, "Make such changes after the step"))
            << c.label << ": the error names the remedy";
        EXPECT_FALSE(appliedInsideTheStep) << c.label << ": the step simulated the change";
        EXPECT_TRUE(c.applied(scene)) << c.label << ": the world matches the components after the step";
        EXPECT_LT(scene.bystander->GetTransform().Position().y, heightBefore)
            << c.label << ": the step went on";
        scene.Frames(5);
        EXPECT_TRUE(c.applied(scene)) << c.label << ": a few frames on";
    }
}

TEST(PhysicsStepGuard, SwitchingTheWeldsInsideTheStepIsRefused) {
    PhysicsScene scene;
    scene.Ground();
    scene.WeldedTower(3);
    scene.Frames(1);
    scene.Physics().OnSubstep.Add([&](float) { scene.Physics().SetWelds(Engine::WeldMode::Joints); });
    scene.Frames(1);
    EXPECT_EQ(scene.Physics().Welds(), Engine::WeldMode::Clusters);
    EXPECT_TRUE(scene.world.Logs().Contains(Engine::LogLevel::Error, "Make such changes after the step"));
}
