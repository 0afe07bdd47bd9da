// Components reach their entries in the physics world through checked handles: a component that
// left the world reads as unsimulated and ignores pushes, even once its old slot serves another
// component, and it gets a fresh entry when it comes back.

#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace PhysicsTesting;
using Engine::RigidBody;

TEST(PhysicsHandles, AComponentThatLeftTheWorldResolvesToNothingEvenWhenItsSlotIsReused) {
    // Prediction: the disabled box is unsimulated, reads zero velocity and ignores an impulse,
    // while the box that took its slot falls and takes its own impulse; enabled again, the first
    // box is simulated once more.
    PhysicsScene scene;
    scene.Physics().SetGravity(glm::vec3(0.0f));
    RigidBody& first = *scene.Box("First", {0, 3, 0}, {1, 1, 1}, 1.0f).GetComponent<RigidBody>();
    scene.Frames(1);
    ASSERT_TRUE(first.IsSimulated());
    first.SetEnabled(false);
    RigidBody& second = *scene.Box("Second", {3, 3, 0}, {1, 1, 1}, 1.0f).GetComponent<RigidBody>();
    second.AddImpulse({0, 0, 1});
    first.AddImpulse({0, 0, 5});
    scene.Frames(1);
    const struct {
        const char* label;
        RigidBody& body;
        bool simulated;
        float speed;
    } cases[] = {{"the box that left", first, false, 0.0f}, {"the box in its slot", second, true, 1.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.body.IsSimulated(), c.simulated) << c.label;
        EXPECT_NEAR(glm::length(c.body.Velocity()), c.speed, 1e-4f) << c.label;
        EXPECT_FALSE(c.body.IsInCluster()) << c.label;
    }
    first.SetEnabled(true);
    scene.Frames(1);
    EXPECT_TRUE(first.IsSimulated()) << "the box is back with a new entry";
    first.AddImpulse({0, 0, 2});
    EXPECT_NEAR(first.Velocity().z, 2.0f, 1e-4f) << "and takes pushes again";
}
