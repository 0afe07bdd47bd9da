/*
 * Drops boxes under gravity and compares the names the recorders gathered with the exact lists
 * expected, so a missing, repeated or misordered callback fails. Recorders are attached before the
 * first step because they log only what reaches them. Collisions and triggers go to separate
 * lists, which lets a test show that one kind did not occur.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace PhysicsTesting;

TEST(Contacts, CollisionEnterReachesBothObjectsOncePerPair) {
    PhysicsScene scene;
    Engine::SceneObject& ground = scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 2, 0}, {1, 1, 1}, 1.0f);
    Engine::SceneObject& second = scene.Box("Second", {0, 4, 0}, {1, 1, 1}, 1.0f);
    auto& onGround = ground.AddComponent<ContactRecorder>();
    auto& onBox = box.AddComponent<ContactRecorder>();
    auto& onSecond = second.AddComponent<ContactRecorder>();
    scene.Frames(250);  // they land, settle and rest for seconds
    EXPECT_EQ(onGround.collisions, (std::vector<std::string>{"Box"}));
    // The lower box lands after 1.5 m of fall and the upper one reaches it later, after 2.5 m,
    // which fixes the order Ground, Second.
    EXPECT_EQ(onBox.collisions, (std::vector<std::string>{"Ground", "Second"}));
    EXPECT_EQ(onSecond.collisions, (std::vector<std::string>{"Box"}));
    ASSERT_EQ(onBox.relativeVelocities.size(), 2u);
    // The ground seen from the falling box comes up at it at the landing speed: sqrt(2 g 1.5 m).
    EXPECT_NEAR(onBox.relativeVelocities[0].y, 5.42f, 0.2f);
    // The sign flips because the recorded velocity is the other object's minus the receiver's own:
    // 0 - (-5.42) for the box, -5.42 - 0 for the ground.
    EXPECT_NEAR(onGround.relativeVelocities[0].y, -5.42f, 0.2f);
    EXPECT_TRUE(onBox.triggers.empty());
}

TEST(Contacts, TriggerEnterReachesBothObjectsOnceAndDoesNotStopTheBody) {
    PhysicsScene scene;
    Engine::SceneObject& zone = scene.Box("Zone", {0, 2, 0}, {3, 1, 3}, 0.0f);
    zone.GetComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    Engine::SceneObject& box = scene.Box("Box", {0, 4, 0}, {1, 1, 1}, 1.0f);
    auto& onZone = zone.AddComponent<ContactRecorder>();
    auto& onBox = box.AddComponent<ContactRecorder>();
    scene.Frames(60);
    EXPECT_EQ(onZone.triggers, std::vector<std::string>{"Box"});
    EXPECT_EQ(onBox.triggers, std::vector<std::string>{"Zone"});
    EXPECT_TRUE(onBox.collisions.empty());
    // With no ground in this scene, 60 frames (1.2 s) of free fall cover about 7 m, from y = 4 to
    // about -3.
    EXPECT_LT(box.GetTransform().Position().y, 0.0f) << "it fell through the trigger";
}

TEST(Contacts, TriggerRidingOnABodyMeetsStaticColliders) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 3, 0}, {1, 1, 1}, 1.0f);
    auto& sensor = box.AddComponent<Engine::BoxCollider>();
    sensor.SetIsTrigger(true);
    sensor.SetSize({1.2f, 1.2f, 1.2f});
    auto& onBox = box.AddComponent<ContactRecorder>();
    scene.Frames(100);
    EXPECT_EQ(onBox.triggers, std::vector<std::string>{"Ground"});
    EXPECT_EQ(onBox.collisions, std::vector<std::string>{"Ground"});
    // A solid sensor would hold the centre at half of 1.2, 0.6 m, outside the tolerance around
    // 0.5.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f) << "the trigger adds nothing solid";
}
