/*
 * Checks how a rigid body moves and how it exchanges state with its object's transform. A dynamic
 * body writes its transform, a kinematic one follows it, and setting a dynamic body's transform by
 * code teleports it. The tests set up one or two boxes, advance whole frames of 0.02 s and compare
 * with values from elementary mechanics. Tolerances leave room for contact softness and for
 * stepping in discrete time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"

using namespace PhysicsTesting;
using Engine::RigidBody;

TEST(RigidBody, FallingBoxLandsOnStaticGround) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 3, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(10);
    EXPECT_LT(box.GetTransform().Position().y, 3.0f) << "a dynamic body drives its transform";
    // Makes 150 frames, or 3 s, in all; the 2.5 m drop takes about 0.7 s, so the rest is time to
    // settle.
    scene.Frames(140);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.GetComponent<RigidBody>()->Velocity().y, 0.0f, 0.05f);
    EXPECT_EQ(scene.Physics().BodyCount(), 1u);
}

TEST(RigidBody, BodyAddedAtRunTimeHasDefaultMassAndGravity) {
    PhysicsScene scene;
    Engine::SceneObject& object = scene.world.CreateObject("Bolt");
    object.AddComponent<Engine::BoxCollider>();
    RigidBody& body = object.AddComponent<RigidBody>();
    EXPECT_FLOAT_EQ(body.Mass(), 1.0f);
    EXPECT_TRUE(body.UseGravity());
    EXPECT_FALSE(body.IsKinematic());
    scene.Frames(50);  // one second of free fall
    EXPECT_NEAR(body.Velocity().y, -9.81f, 0.1f);
}

TEST(RigidBody, ImpulsesChangeMomentumAtTheCentreOfMass) {
    struct Case {
        float mass;
        glm::vec3 impulse;
    } cases[] = {{1.0f, {2, 0, 0}}, {4.0f, {0, 0, -8}}, {0.5f, {1, 1, 0}}};
    for (const Case& c : cases) {
        PhysicsScene scene;
        Engine::SceneObject& object = scene.Box("Box", {0, 5, 0}, {1, 1, 1}, c.mass);
        RigidBody& body = *object.GetComponent<RigidBody>();
        body.SetUseGravity(false);
        body.AddImpulse(c.impulse);  // right after creation, before any step
        // Velocity changes by impulse over mass: {0, 0, -8} on 4 kg gives {0, 0, -2}. It is read
        // without a frame in between, so the impulse must act at once.
        const glm::vec3 expected = c.impulse / c.mass;
        EXPECT_NEAR(glm::length(body.Velocity() - expected), 0.0f, 1e-4f) << "mass " << c.mass;
        EXPECT_NEAR(glm::length(body.AngularVelocity()), 0.0f, 1e-6f) << "no spin from a central impulse";
    }
}

TEST(RigidBody, AngularImpulseIsInWorldAxesAndUsesTheInertia) {
    PhysicsScene scene;
    Engine::SceneObject& object = scene.Box("Box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    // Turned by 90 degrees about Y, the box's own X axis lies along world Z, so an impulse taken
    // in local axes would spin it about the wrong axis.
    object.GetTransform().SetEulerAngles({0, 90, 0});
    RigidBody& body = *object.GetComponent<RigidBody>();
    body.SetUseGravity(false);
    body.SetInertiaTensor({2, 2, 2});
    body.AddAngularImpulse({1, 0, 0});
    // Angular velocity is impulse over inertia, 1 / 2 = 0.5, about world X.
    EXPECT_NEAR(glm::length(body.AngularVelocity() - glm::vec3(0.5f, 0, 0)), 0.0f, 1e-4f);
}

TEST(RigidBody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    PhysicsScene scene;
    Engine::SceneObject& pusher = scene.Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, 1.0f);
    pusher.GetComponent<RigidBody>()->SetIsKinematic(true);
    scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(5);
    for (int i = 0; i < 50; ++i) {
        // Small moves, one per frame, add up to 50 * 0.04 = 2, taking the pusher from x = -2 to 0.
        // Its right face ends at 0.5, so the box's centre must be near 1 or beyond.
        pusher.GetTransform().SetPosition(pusher.GetTransform().Position() + glm::vec3(0.04f, 0, 0));
        scene.Frames(1);
    }
    EXPECT_NEAR(pusher.GetComponent<RigidBody>()->Position().x, 0.0f, 1e-4f);
    EXPECT_GT(box.GetTransform().Position().x, 0.9f) << "the kinematic body shoved the box";
}

TEST(RigidBody, DeactivatedObjectLeavesTheSimulationAndComesBack) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 3, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(5);
    box.SetActive(false);
    // Read after deactivation; the transform must keep this height while the body is out of the
    // simulation.
    const float heldAt = box.GetTransform().Position().y;
    scene.Frames(20);
    EXPECT_EQ(scene.Physics().BodyCount(), 0u);
    EXPECT_FLOAT_EQ(box.GetTransform().Position().y, heldAt);
    box.SetActive(true);
    scene.Frames(150);
    EXPECT_EQ(scene.Physics().BodyCount(), 1u);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(RigidBody, MovingTheTransformOfADynamicBodyTeleportsIt) {
    PhysicsScene scene;
    Engine::SceneObject& box = scene.Box("Box", {0, 10, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(10);
    box.GetTransform().SetPosition({5, 20, 0});
    scene.Frames(1);
    EXPECT_NEAR(box.GetTransform().Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(box.GetTransform().Position().y, 20.0f, 0.1f);
    // Ten frames of gravity give about -1.96 m/s and the eleventh about -2.16. A teleport that
    // reset the velocity would leave about -0.2.
    EXPECT_LT(box.GetComponent<RigidBody>()->Velocity().y, -2.0f) << "velocity survives a teleport";
}

TEST(RigidBody, DragSlowsTheBody) {
    PhysicsScene scene;
    Engine::SceneObject& object = scene.Box("Box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    RigidBody& body = *object.GetComponent<RigidBody>();
    body.SetUseGravity(false);
    body.SetDrag(1.0f);
    body.SetVelocity({10, 0, 0});
    scene.Frames(50);  // 1 s of dv/dt = -v
    // The exact solution is 10 * e^-1, about 3.68.
    EXPECT_NEAR(body.Velocity().x, 10.0f * std::exp(-1.0f), 0.05f);
}

TEST(RigidBody, EveryPhysicsStepRunsFourSubsteps) {
    PhysicsScene scene;
    scene.Box("Box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(1000);
    // The exact count over a long run exposes drift: one skipped or doubled step would give 3996
    // or 4004.
    EXPECT_EQ(scene.Physics().SubstepCount(), 4000);
}
