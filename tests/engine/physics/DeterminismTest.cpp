/*
 * Plays one destructive scene twice in fresh worlds and demands equal state hashes, with no
 * tolerance, so even a last-bit difference in a pose should show.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "PhysicsTestScene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/StateHash.h"

using namespace PhysicsTesting;

namespace {

// A welded tower with breakable joints hit by projectiles; returns a hash of every object's pose.
std::uint64_t RunScene() {
    PhysicsScene scene;
    scene.Ground();
    scene.WeldedTower(10);
    for (auto* joint : scene.world.GetWorld().FindAll<Engine::ConfigurableJoint>()) {
        joint->SetBreakForce(60.0f);
        joint->SetBreakTorque(30.0f);
    }
    for (int frame = 0; frame < 400; ++frame) {
        // Fires at frames 30, 90 and so on to 390, seven balls in all; the integer division raises
        // the start height from 0.5 to 2.3 m in steps of 0.3 m.
        if (frame % 60 == 30) {
            Engine::SceneObject& ball = scene.world.CreateObject("Ball");
            ball.GetTransform().SetPosition({-4.0f, 0.5f + 0.3f * static_cast<float>(frame / 60), 0.1f});
            ball.AddComponent<Engine::SphereCollider>().SetRadius(0.25f);
            auto& body = ball.AddComponent<Engine::RigidBody>();
            body.SetMass(2.0f);
            // 30 N·s on 2 kg sends the ball towards the tower at 15 m/s, with 2 m/s upwards.
            body.AddImpulse({30, 4, 0});
        }
        scene.Frames(1);
    }
    return Engine::Testing::StateHash(scene.world.GetWorld());
}

}  // namespace

TEST(Determinism, SameSceneAndInputsGiveBitIdenticalPoses) {
    const std::uint64_t first = RunScene();
    const std::uint64_t second = RunScene();
    EXPECT_EQ(first, second);
}
