#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "PhysicsTestScene.h"
#include "engine/physics/SphereCollider.h"

using namespace PhysicsTesting;

namespace {

std::uint64_t Mix(std::uint64_t hash, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (hash ^ bits) * 1099511628211ull;
}

// A welded tower with breakable joints hit by projectiles; returns a hash of every body's pose.
std::uint64_t RunScene() {
    PhysicsScene scene;
    scene.Ground();
    const std::vector<Engine::SceneObject*> parts = scene.WeldedTower(10);
    for (auto* joint : scene.world.GetWorld().FindAll<Engine::ConfigurableJoint>()) {
        joint->SetBreakForce(60.0f);
        joint->SetBreakTorque(30.0f);
    }
    std::vector<Engine::SceneObject*> bodies = parts;
    std::uint64_t hash = 1469598103934665603ull;
    for (int frame = 0; frame < 400; ++frame) {
        if (frame % 60 == 30) {
            Engine::SceneObject& ball = scene.world.CreateObject("Ball");
            ball.GetTransform().SetPosition({-4.0f, 0.5f + 0.3f * static_cast<float>(frame / 60), 0.1f});
            ball.AddComponent<Engine::SphereCollider>().SetRadius(0.25f);
            auto& body = ball.AddComponent<Engine::RigidBody>();
            body.SetMass(2.0f);
            body.AddImpulse({30, 4, 0});
            bodies.push_back(&ball);
        }
        scene.Frames(1);
    }
    for (Engine::SceneObject* object : bodies) {
        const glm::vec3 p = object->GetTransform().Position();
        const glm::quat q = object->GetTransform().Rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            hash = Mix(hash, v);
    }
    return hash;
}

}  // namespace

TEST(Determinism, SameSceneAndInputsGiveBitIdenticalPoses) {
    const std::uint64_t first = RunScene();
    const std::uint64_t second = RunScene();
    EXPECT_EQ(first, second);
}
