/*
 * Exercises joints by stepping small scenes and measuring where the bodies end up. Whole towers
 * test welds under load and after a push; a plank held out sideways by one joint tests break
 * limits and freed axes; boxes without gravity are drawn about by springs. Several tests change a
 * joint between two runs of frames, so the order of setters and Frames calls is part of what they
 * check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestScene.h"
#include "engine/physics/SpringJoint.h"

using namespace PhysicsTesting;
using Engine::ConfigurableJoint;
using Engine::JointMotion;
using Engine::RigidBody;

TEST(ConfigurableJoint, WeldedTowerStandsStillForTenSeconds) {
    PhysicsScene scene;
    scene.Ground();
    const std::vector<Engine::SceneObject*> parts = scene.WeldedTower(12);
    std::vector<glm::vec3> start;
    for (Engine::SceneObject* part : parts)
        start.push_back(part->GetTransform().Position());
    scene.Frames(500);
    // Twelve parts have eleven interfaces, and the connector at an interface carries two welds: 11
    // × 2 = 22. A lower count would mean that a weld broke while the tower stood.
    EXPECT_EQ(scene.Physics().JointCount(), 22u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const float drift = glm::length(parts[i]->GetTransform().Position() - start[i]);
        EXPECT_LT(drift, 0.01f) << parts[i]->Name();
    }
}

TEST(ConfigurableJoint, WeldedTowerStaysInOnePieceAfterAPush) {
    PhysicsScene scene;
    scene.Ground();
    const std::vector<Engine::SceneObject*> parts = scene.WeldedTower(8);
    scene.Frames(10);
    parts.back()->GetComponent<RigidBody>()->AddImpulse({2, 0, 0});
    scene.Frames(100);
    // Neighbouring parts keep their spacing along the tower's own axis.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // The length of the whole offset is used, not its y part, so a tower that leans or tips as
        // one piece passes while one pulled apart at a weld fails.
        const float spacing =
            glm::length(parts[i]->GetTransform().Position() - parts[i - 1]->GetTransform().Position());
        EXPECT_NEAR(spacing, 0.5f, 0.01f) << parts[i]->Name();
    }
}

namespace {

// A connector pinned to the world at the origin and a 2 m plank (1 kg) hanging from it by one
// joint at the connector's origin, the plank's centre 1 m out: the joint carries 9.81 N and 9.81 N·m.
struct Cantilever {
    // The weld to the world is not kept, as no test changes it; it stays when the plank's joint
    // breaks and keeps the connector in place.
    explicit Cantilever(PhysicsScene& scene)
        : connector(scene.Connector("Connector", {0, 2, 0})),
          plank(scene.Box("Plank", {1, 2, 0}, {2, 0.2f, 0.5f}, 1.0f, "StructurePart")) {
        scene.Weld(connector, nullptr);
        joint = &scene.Weld(connector, &plank);
    }
    Engine::SceneObject& connector;
    Engine::SceneObject& plank;
    // Belongs to the connector object and is destroyed when it breaks, so this pointer must not be
    // used after a break.
    ConfigurableJoint* joint = nullptr;
};

}  // namespace

// The load is 9.81 N and 9.81 N·m, so a limit of 5 on either one breaks the joint and 40 holds.
// Infinity for the other limit shows which of the two caused the break.
TEST(ConfigurableJoint, BreaksWhenForceOrTorqueExceedsItsLimit) {
    constexpr float Inf = Engine::Joint::Infinity;
    struct Case {
        float breakForce;
        float breakTorque;
        bool breaks;
    } cases[] = {
        {Inf, Inf, false}, {5.0f, Inf, true},   {40.0f, Inf, false},
        {Inf, 5.0f, true}, {Inf, 40.0f, false}, {40.0f, 40.0f, false},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        Cantilever rig(scene);
        rig.joint->SetBreakForce(c.breakForce);
        rig.joint->SetBreakTorque(c.breakTorque);
        int breaks = 0;
        // Taken before stepping because a break destroys the joint and would leave rig.joint
        // dangling; the Ref then tests false instead.
        Engine::Ref<ConfigurableJoint> joint(rig.joint);
        rig.joint->OnBreak.Add(Engine::Delegate<Engine::Joint&>([&](Engine::Joint& broken) {
            ++breaks;
            EXPECT_TRUE(broken.IsBroken());
        }));
        scene.Frames(50);
        const std::string label =
            "force " + std::to_string(c.breakForce) + " torque " + std::to_string(c.breakTorque);
        EXPECT_EQ(breaks, c.breaks ? 1 : 0) << label;
        EXPECT_EQ(static_cast<bool>(joint), !c.breaks) << "a broken joint is destroyed; " << label;
        // After a break only the connector's weld to the world is left.
        EXPECT_EQ(scene.Physics().JointCount(), c.breaks ? 1u : 2u) << label;
        const float plankY = rig.plank.GetTransform().Position().y;
        if (c.breaks) {
            // Nothing lies below the plank, so 50 frames (1 s) of free fall take it about 4.9 m
            // down from y = 2.
            EXPECT_LT(plankY, 0.0f) << "the freed plank falls; " << label;
        } else {
            EXPECT_NEAR(plankY, 2.0f, 0.01f) << label;
            EXPECT_NEAR(joint->CurrentForce(), 9.81f, 0.5f) << label;
            EXPECT_NEAR(joint->CurrentTorque(), 9.81f, 0.5f) << label;
        }
    }
}

TEST(ConfigurableJoint, FreeAngularYLetsAPartSwingWhileStayingAttached) {
    PhysicsScene scene;
    Cantilever rig(scene);
    rig.joint->SetAngularYMotion(JointMotion::Free);
    scene.Frames(5);
    // For a uniform plank the inertia about the joint is (2² + 0.5²) / 12 + 1 = 1.35 kg·m², so 0.5
    // N·m·s turns it at about 0.37 rad/s: some 42 degrees in the 2 s below, above the 30 asked
    // for.
    rig.plank.GetComponent<RigidBody>()->AddAngularImpulse({0, 0.5f, 0});
    float largestTurn = 0.0f;
    float largestSpin = 0.0f;
    for (int frame = 0; frame < 100; ++frame) {
        scene.Frames(1);
        const glm::vec3 arm = rig.plank.GetTransform().Position() - rig.connector.GetTransform().Position();
        EXPECT_NEAR(glm::length(arm), 1.0f, 0.01f) << "frame " << frame;
        EXPECT_NEAR(arm.y, 0.0f, 0.01f) << "locked X and Z hold the plank level; frame " << frame;
        // A positive turn about Y carries +x towards -z, hence the minus sign. The largest angle
        // is kept because the test asks how far the plank got, not where it ended.
        largestTurn = std::max(largestTurn, std::abs(std::atan2(-arm.z, arm.x)));
        largestSpin =
            std::max(largestSpin, glm::length(rig.plank.GetComponent<RigidBody>()->AngularVelocity()));
    }
    EXPECT_GT(largestTurn, glm::radians(30.0f)) << "the plank swings about Y";
    // The push alone gives well under 1 rad/s, so reaching 2 would mean the joint itself feeds
    // energy into the swing.
    EXPECT_LT(largestSpin, 2.0f) << "and does not spin up";
}

TEST(ConfigurableJoint, LockedAxesHoldWhereTheJointWasMade) {
    // Axes changed after the joint exists keep the anchor where it was made.
    PhysicsScene scene;
    Cantilever rig(scene);
    scene.Frames(10);
    // The ten frames before this simulate the joint fully locked, so the change meets a live
    // joint. An anchor taken anew or lost here would show as an arm length other than 1 m.
    rig.joint->SetAngularZMotion(JointMotion::Free);
    float lowest = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        scene.Frames(1);
        const glm::vec3 arm = rig.plank.GetTransform().Position() - rig.connector.GetTransform().Position();
        EXPECT_NEAR(glm::length(arm), 1.0f, 0.01f) << "frame " << frame;
        // The arm starts level (y = 0) and points straight down at -1. The minimum is tracked
        // because the plank swings on past the vertical and is rising again by the last frame.
        lowest = std::min(lowest, arm.y);
    }
    EXPECT_LT(lowest, -0.95f) << "free about Z, the plank swings down through the vertical";
}

TEST(ConfigurableJoint, JointWithoutConnectedBodyHoldsAgainstTheWorld) {
    PhysicsScene scene;
    Engine::SceneObject& box = scene.Box("Box", {0, 4, 0}, {1, 1, 1}, 1.0f);
    scene.Weld(box, nullptr);
    scene.Frames(100);
    // Without the weld, 100 frames (2 s) of fall would have cost the box almost 20 m.
    EXPECT_NEAR(box.GetTransform().Position().y, 4.0f, 0.005f);
}

TEST(SpringJoint, PullsTowardsAWorldPointAndCanBeRetargeted) {
    PhysicsScene scene;
    Engine::SceneObject& box = scene.Box("Box", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    // Gravity would stretch the spring by 9.81 / 50, about 0.2 m, and the box would rest outside
    // the 0.05 m tolerance in y.
    box.GetComponent<RigidBody>()->SetUseGravity(false);
    auto& spring = box.AddComponent<Engine::SpringJoint>();
    spring.SetSpring(50.0f);
    spring.SetDamper(10.0f);
    // No connected body is set, so the connected anchor is a point in the world.
    spring.SetConnectedAnchor({3, 0, 0});
    scene.Frames(250);
    EXPECT_NEAR(box.GetTransform().Position().x, 3.0f, 0.05f);
    spring.SetConnectedAnchor({3, 2, 0});
    scene.Frames(250);
    EXPECT_NEAR(box.GetTransform().Position().y, 2.0f, 0.05f);
}

TEST(SpringJoint, ConnectedBodySetToNoneAtRunTimeAnchorsToTheWorld) {
    PhysicsScene scene;
    Engine::SceneObject& a = scene.Box("A", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    Engine::SceneObject& b = scene.Box("B", {2, 0, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    for (auto* object : {&a, &b})
        object->GetComponent<RigidBody>()->SetUseGravity(false);
    auto& spring = a.AddComponent<Engine::SpringJoint>();
    spring.SetSpring(40.0f);
    spring.SetDamper(8.0f);
    spring.SetConnectedBody(b.GetComponent<RigidBody>());
    scene.Frames(200);
    // The spring cannot bring the centres together: two 0.5 m boxes side by side stop 0.5 m apart,
    // so 0.6 allows for contact and a small margin.
    EXPECT_NEAR(glm::length(a.GetTransform().Position() - b.GetTransform().Position()), 0.0f, 0.6f)
        << "the two bodies met (their boxes touch)";
    spring.SetConnectedBody(nullptr);
    // With the body gone the connected anchor is read in world space, so a must leave b and settle
    // at x = -3.
    spring.SetConnectedAnchor({-3, 0, 0});
    scene.Frames(300);
    EXPECT_NEAR(a.GetTransform().Position().x, -3.0f, 0.05f);
}
