// Bodies at rest fall asleep, whatever they rest on, and wake when something reaches them.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PhysicsTestScene.h"

using namespace PhysicsTesting;
using Engine::RigidBody;

namespace {

constexpr int TwoSeconds = 100;  // frames of one 0.02 s step

/// A 20 × 1 × 20 slab whose top is at y = 0, carrying a kinematic body as level grounds do.
Engine::SceneObject& KinematicGround(PhysicsScene& scene) {
    Engine::SceneObject& ground = scene.Ground();
    ground.AddComponent<RigidBody>().SetIsKinematic(true);
    return ground;
}

/// The dynamic bodies of the scene that are awake, by name.
std::string AwakeBodies(PhysicsScene& scene) {
    std::string names;
    for (RigidBody* body : scene.world.GetWorld().FindAll<RigidBody>()) {
        if (!body->IsKinematic() && !body->IsSleeping())
            names += body->Owner().Name() + " ";
    }
    return names;
}

}  // namespace

TEST(Sleep, EverythingAtRestSleepsWithinTwoSeconds) {
    // Prediction: nothing here moves, so every island sleeps once it has been still for the
    // sleeping delay, the kinematic ground included, which would otherwise wake what it touches.
    struct Case {
        const char* label;
        std::function<void(PhysicsScene&)> build;
    } cases[] = {
        {"a box on a bodiless ground",
         [](PhysicsScene& scene) {
             scene.Ground();
             scene.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
         }},
        {"a box on a kinematic ground",
         [](PhysicsScene& scene) {
             KinematicGround(scene);
             scene.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
         }},
        {"a stack of three boxes on a kinematic ground",
         [](PhysicsScene& scene) {
             KinematicGround(scene);
             for (int i = 0; i < 3; ++i)
                 scene.Box("Box" + std::to_string(i), {0, 0.5f + i, 0}, {1, 1, 1}, 1.0f);
         }},
        {"a welded tower on a kinematic ground",
         [](PhysicsScene& scene) {
             KinematicGround(scene);
             scene.WeldedTower(8);
         }},
        {"a welded tower joined to a kinematic ground",
         [](PhysicsScene& scene) {
             Engine::SceneObject& ground = KinematicGround(scene);
             const std::vector<Engine::SceneObject*> parts = scene.WeldedTower(8);
             Engine::SceneObject& footing = scene.Connector("Footing", {0, 0, 0});
             scene.Weld(footing, &ground);
             scene.Weld(footing, parts.front());
         }},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        c.build(scene);
        scene.Frames(TwoSeconds);
        EXPECT_EQ(AwakeBodies(scene), "") << c.label;
    }
}

TEST(Sleep, AnImpulseWakesTheBodyAndWhatItRunsInto) {
    PhysicsScene scene;
    KinematicGround(scene);
    Engine::SceneObject& hit = scene.Box("Hit", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Engine::SceneObject& neighbour = scene.Box("Neighbour", {3, 0.5f, 0}, {1, 1, 1}, 1.0f);
    Engine::SceneObject& bystander = scene.Box("Bystander", {-6, 0.5f, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(TwoSeconds);
    ASSERT_EQ(AwakeBodies(scene), "") << "all at rest first";

    hit.GetComponent<RigidBody>()->AddImpulse({8, 0, 0});
    scene.Frames(25);
    EXPECT_GT(hit.GetTransform().Position().x, 1.0f) << "the pushed box slides";
    EXPECT_GT(neighbour.GetTransform().Position().x, 3.05f) << "and shoves the box it reaches";
    EXPECT_FALSE(neighbour.GetComponent<RigidBody>()->IsSleeping()) << "which is awake";
    EXPECT_TRUE(bystander.GetComponent<RigidBody>()->IsSleeping()) << "a box nothing reached sleeps on";
}

TEST(Sleep, MovingASleepingKinematicBodyWakesWhatItCarries) {
    // Prediction: the raised platform sleeps with the box on it; sliding it sideways by code
    // wakes it, and friction drags the box along.
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& platform = scene.Box("Platform", {0, 1, 0}, {4, 0.2f, 4}, 1.0f);
    platform.GetComponent<RigidBody>()->SetIsKinematic(true);
    Engine::SceneObject& box = scene.Box("Box", {0, 1.6f, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(TwoSeconds);
    ASSERT_TRUE(box.GetComponent<RigidBody>()->IsSleeping());
    for (int frame = 0; frame < 50; ++frame) {
        platform.GetTransform().SetPosition(platform.GetTransform().Position() + glm::vec3(0.01f, 0, 0));
        scene.Frames(1);
    }
    EXPECT_GT(box.GetTransform().Position().x, 0.25f) << "the box rode along with the platform";
    EXPECT_NEAR(box.GetTransform().Position().y, 1.6f, 0.02f) << "on top of it";
}

TEST(Sleep, RemovingAJointWakesTheBodiesItHeld) {
    PhysicsScene scene;
    Engine::SceneObject& anchor = scene.Connector("Anchor", {0, 3, 0});
    scene.Weld(anchor, nullptr);
    Engine::SceneObject& lamp = scene.Box("Lamp", {0, 2.5f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    Engine::ConfigurableJoint& hook = scene.Weld(anchor, &lamp);
    scene.Frames(TwoSeconds);
    ASSERT_TRUE(lamp.GetComponent<RigidBody>()->IsSleeping()) << "hanging still";
    hook.SetEnabled(false);
    scene.Frames(25);
    EXPECT_LT(lamp.GetTransform().Position().y, 2.0f) << "the freed lamp falls";
}
