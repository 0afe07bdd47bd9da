/*
 * Drives connectors, their bolts and the explosion push through attaching, unscrewing, resetting
 * and exploding on a real physics world. The fixture tests place parts and a connector, step once
 * so that the connector has its bodies and joints, then call Unscrew, ResetScrewing or Explode.
 * Detaching shows at once in the connector, the bolts and the event counters, but destroyed joints
 * read as null only after a further step. Impulses are therefore read straight after the call, as
 * velocity times mass, before gravity or contacts can change them. Loops that rebuild a scene in
 * the same place unload the old one first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "game/structures/ApplyExplosionForce.h"
#include "game/structures/JointMotionConfiguration.h"
#include "game/structures/Structure.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

using CoreTemplate::Scripts::StructureEventType;

// Reads the object that carries the turn, not the bolt's own transform, so travel and rotation can
// be checked apart.
float YawAngle(const Bolt& bolt) {
    return bolt.yaw.Get()->LocalEulerAngles().y;
}

TEST_F(StructureTest, ConnectorJoinsEveryColliderInItsBoxInQueryOrder) {
    Engine::SceneObject& ground = CreateGround();
    // The plank's top lies at 0.25 + 0.25 = 0.5, just under the connector at 0.6, whose box
    // reaches through to the ground as well.
    StructurePart& part = CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
    Connector& connector = CreateConnector("Connector", {0.0f, 0.6f, 0.0f});
    Connector& lonely = CreateConnector("Lonely", {0.0f, 10.0f, 0.0f});
    // Only half a metre above the lonely connector, so that it would be joined if connectors were
    // searched for.
    CreateConnector("Neighbour", {0.0f, 10.5f, 0.0f});
    world.Step();

    ASSERT_EQ(connector.AttachedBodies().size(), 2u);
    // The ground was created first and is expected first; the order of the joints follows that of
    // the bodies, so index 1 is the plank in both lists.
    EXPECT_EQ(connector.AttachedBodies()[0].Get(), ground.GetComponent<Engine::RigidBody>());
    EXPECT_EQ(connector.AttachedBodies()[1].Get(), part.Body());
    ASSERT_EQ(connector.Joints().size(), 2u);
    EXPECT_EQ(connector.Joints()[1].Get()->ConnectedBody(), part.Body());
    // Locked is what a part gets without a JointMotionConfiguration of its own.
    EXPECT_EQ(connector.Joints()[1].Get()->AngularYMotion(), Engine::JointMotion::Locked);
    EXPECT_TRUE(connector.IsConnected());

    // Other connectors lie on the "Connector" layer, which the box does not search.
    EXPECT_TRUE(lonely.Joints().empty());
    // Having no joints at all counts as not connected, although nothing was ever broken.
    EXPECT_FALSE(lonely.IsConnected());
}

TEST_F(StructureTest, BreakLimitsFollowTheConnectorClass) {
    struct Case {
        const char* name;
        // A factory and not a finished connector, so each one is created inside the loop, after
        // the ground.
        std::function<ConnectorBase&()> make;
        float limit;
    } cases[] = {
        {"base",
         [&]() -> ConnectorBase& {
             return CreateConnector<ConnectorBase>("Base", {0, 0.6f, 0});
         },
         800.0f},
        {"static",
         [&]() -> ConnectorBase& {
             return CreateConnector<StaticConnector>("Static", {0, 0.6f, 0});
         },
         Engine::Joint::Infinity},
        {"screw",
         [&]() -> ConnectorBase& {
             return CreateConnector<Connector>("Screw", {0, 0.6f, 0});
         },
         Engine::Joint::Infinity},
        {"unbreakable",
         [&]() -> ConnectorBase& {
             return CreateConnector<UnbreakableConnector>("Unbreakable", {0, 0.6f, 0});
         },
         Engine::Joint::Infinity},
    };
    CreateGround();
    for (const Case& c : cases) {
        ConnectorBase& connector = c.make();
        world.Step();
        // The ground is the only body in reach. Connectors of earlier cases stay in the same spot
        // but are not joined, so the count remains 1.
        ASSERT_EQ(connector.Joints().size(), 1u) << c.name;
        EXPECT_EQ(connector.Joints()[0].Get()->BreakForce(), c.limit) << c.name;
        EXPECT_EQ(connector.Joints()[0].Get()->BreakTorque(), c.limit) << c.name;
    }
}

// Two identical planks get the same twist; only the one with a free Y motion may turn, and neither
// may leave its hinge.
TEST_F(StructureTest, FreeYMotionLetsAPartSwingWhileStayingAttached) {
    struct Case {
        float x;
        bool configured;
        bool expectSwing;
    } cases[] = {{0.0f, false, false}, {10.0f, true, true}};
    std::vector<StructurePart*> planks;
    for (const Case& c : cases) {
        // A kinematic post holds the connector; the plank hangs on the connector by its centre.
        StructurePart& post = CreatePart("Post", {c.x, 3.6f, 0.0f}, {0.2f, 0.6f, 0.2f});
        // Kinematic, so the post stays where it is and holds the weight of the plank through the
        // connector.
        post.Body()->SetIsKinematic(true);
        StructurePart& plank = CreatePart("Plank", {c.x, 3.0f, 0.0f}, {2.0f, 0.1f, 0.3f});
        if (c.configured)
            plank.Owner().AddComponent<JointMotionConfiguration>().yMotion = Engine::JointMotion::Free;
        // The last argument is the number of bolts; a hinge needs none. The motion setting is
        // added to the plank beforehand, so it is there when the joints are made.
        CreateConnector("Hinge", {c.x, 3.0f, 0.0f}, 0);
        planks.push_back(&plank);
    }
    // The joints have to exist before the twist, or both planks would spin freely.
    world.Step();
    for (StructurePart* plank : planks)
        plank->Body()->AddAngularImpulse({0.0f, 0.5f, 0.0f});
    world.StepSeconds(1.0f);

    for (std::size_t i = 0; i < planks.size(); ++i) {
        const Case& c = cases[i];
        // Each plank starts with its right axis along world x, so the arc cosine of that axis's x
        // is the angle turned. The clamp keeps rounding just above 1 from giving NaN.
        const glm::vec3 along = planks[i]->GetTransform().Right();
        const float swing = glm::degrees(std::acos(std::clamp(along.x, -1.0f, 1.0f)));
        EXPECT_EQ(swing > 10.0f, c.expectSwing) << "configured " << c.configured << ", swing " << swing;
        // The centre may drift by less than 1 cm, which tells a swing on the joint from a plank
        // that came loose.
        EXPECT_LT(glm::length(planks[i]->Body()->Position() - glm::vec3(c.x, 3.0f, 0.0f)), 0.01f);
    }
}

// With a radius of 2, a body at distance 1 has half the range left and gets 12.5; at 2 and beyond
// nothing is left. At 0 there is no direction to push in, and the expected impulse is 0.
TEST(ApplyExplosionForce, ImpulseFallsOffLinearly) {
    struct Case {
        float distance;
        float expected;
    } cases[] = {{0.0f, 0.0f}, {1.0f, 12.5f}, {2.0f, 0.0f}, {3.0f, 0.0f}};
    for (auto [distance, expected] : cases) {
        Engine::Testing::TestWorld world;
        Engine::SceneObject& object = world.CreateObject("Box");
        object.GetTransform().SetPosition({distance, 0.0f, 0.0f});
        object.AddComponent<Engine::BoxCollider>();
        auto& body = object.AddComponent<Engine::RigidBody>();
        body.SetUseGravity(false);
        object.AddComponent<ApplyExplosionForce>().InitForce({0.0f, 0.0f, 0.0f}, 2.0f);
        // Multiplying by the mass turns the velocity back into the impulse, whatever mass the body
        // has. No step is needed, as the push acts within InitForce.
        EXPECT_NEAR(body.Velocity().x * body.Mass(), expected, 1e-4f) << "at " << distance;
    }
}

TEST(ApplyExplosionForce, WithoutABodyDoesNothing) {
    Engine::Testing::TestWorld world;
    Engine::SceneObject& object = world.CreateObject("Marker");
    auto& push = object.AddComponent<ApplyExplosionForce>();
    push.InitForce({1.0f, 0.0f, 0.0f}, 2.0f);
    world.Step();
    // The component is still on its object after a frame: with no body to push, it does not remove
    // itself either.
    EXPECT_EQ(object.GetComponent<ApplyExplosionForce>(), &push);
}

TEST_F(StructureTest, HalfUnscrewLiftsAndTurnsTheBoltsButKeepsTheJoints) {
    CreateGround();
    CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
    Connector& connector = CreateConnector("Connector", {0.0f, 0.6f, 0.0f}, 2);
    world.Step();

    // In these calls the first value is the progress reached and the second the change since the
    // last call; from rest the two are equal.
    connector.Unscrew(0.5f, 0.5f);
    world.Step();

    ASSERT_EQ(connector.Bolts().size(), 2u);
    for (const auto& ref : connector.Bolts()) {
        const Bolt& bolt = *ref.Get();
        // Start and end are local to the connector, so progress 0.5 puts the bolt at their
        // midpoint.
        const glm::vec3 halfway = (bolt.StartPosition() + bolt.EndPosition()) * 0.5f;
        EXPECT_NEAR(glm::length(bolt.GetTransform().LocalPosition() - halfway), 0.0f, 1e-5f);
        EXPECT_NEAR(bolt.EndPosition().y - bolt.StartPosition().y, Bolt::TravelDistance, 1e-5f);
        EXPECT_NEAR(YawAngle(bolt), 180.0f, 1e-3f);  // −180 degrees, read in [0, 360)
    }
    EXPECT_TRUE(connector.IsConnected());
    // Checked after a step, since a joint marked for destruction would still read as present in
    // the same frame.
    EXPECT_NE(connector.Joints()[0].Get(), nullptr);
}

// However its connector is turned, a bolt stands out along the connector's own axis: a connector on
// a wall pushes its bolts out of the wall, not up along it.
TEST_F(StructureTest, BoltsStandOutAlongTheirConnectorsAxis) {
    // Covers no turn, one turn about a single axis each for z and x, and a combined one, so an
    // axis taken from the world or from one angle would fail.
    const glm::vec3 turns[] = {{0, 0, 0}, {0, 0, 90}, {90, 0, 0}, {0, 45, 120}};
    for (const glm::vec3 turn : turns) {
        SCOPED_TRACE(testing::Message() << "turned " << turn.x << ", " << turn.y << ", " << turn.z);
        Connector& connector = CreateConnector("Connector", {0.0f, 5.0f, 0.0f}, 2);
        // Nothing lies beneath the connector, so it would fall and its axis could change if it
        // were not kinematic.
        connector.Owner().GetComponent<Engine::RigidBody>()->SetIsKinematic(true);
        connector.GetTransform().SetEulerAngles(turn);
        world.Step();

        connector.Unscrew(0.5f, 0.5f);
        world.Step();
        const glm::vec3 axis = connector.GetTransform().Up();
        for (const auto& ref : connector.Bolts()) {
            const Bolt& bolt = *ref.Get();
            // The seat is converted to world space through the connector, which makes the
            // difference to the bolt's world position comparable with the connector's up axis.
            const glm::vec3 seat = connector.GetTransform().TransformPoint(bolt.StartPosition());
            const glm::vec3 moved = bolt.GetTransform().Position() - seat;
            EXPECT_NEAR(glm::length(moved - 0.5f * Bolt::TravelDistance * axis), 0.0f, 1e-4f)
                << "moved by " << moved.x << ", " << moved.y << ", " << moved.z;
        }

        // Coming apart, each bolt leaves from its end point, a full travel out along the axis.
        const glm::vec3 seat =
            connector.GetTransform().TransformPoint(connector.Bolts()[0].Get()->StartPosition());
        // Goes from 0.5 to 1.0, hence a change of 0.5. The bolt is read before the next step,
        // while it is still at the point where it was let go.
        connector.Unscrew(1.0f, 0.5f);
        const Bolt& bolt = *connector.Bolts()[0].Get();
        ASSERT_TRUE(bolt.IsDetached());
        EXPECT_NEAR(glm::length(bolt.GetTransform().Position() - (seat + Bolt::TravelDistance * axis)), 0.0f,
                    1e-4f);
        // Clears this turn's connector and loose bolts, so the next turn starts in an empty scene.
        world.GetWorld().UnloadAllScenesNow();
        world.CreateScene();
        world.StepSeconds(0.5f);
    }
}

// Infinite break limits hold against physics only: an unbreakable connector has to come off by
// unscrewing just like a plain one.
TEST_F(StructureTest, FullUnscrewBreaksAndThrowsTheBoltsForEveryScrewClass) {
    for (bool unbreakable : {false, true}) {
        CreateGround();
        CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
        Connector& connector = unbreakable
                                   ? CreateConnector<UnbreakableConnector>("Unbreakable", {0, 0.6f, 0})
                                   : CreateConnector<Connector>("Screw", {0, 0.6f, 0});
        world.Step();
        StructureEventCounter detached(StructureEventType::ConnectorDetached);
        haptics->Clear();
        // Taken before the unscrew, because the release moves the bolt and takes it out of the
        // connector's hierarchy.
        const glm::vec3 boltSeat = connector.Bolts()[0].Get()->GetTransform().Position();

        connector.Unscrew(1.0f, 1.0f);

        Bolt& bolt = *connector.Bolts()[0].Get();
        EXPECT_FALSE(connector.IsConnected());
        EXPECT_EQ(detached.count, 1);
        EXPECT_TRUE(bolt.IsDetached());
        EXPECT_EQ(bolt.GetTransform().Parent(), nullptr);
        // The connector is not turned, so a full travel of 0.3 goes straight up from the seat.
        EXPECT_NEAR(glm::length(bolt.GetTransform().Position() - (boltSeat + glm::vec3(0, 0.3f, 0))), 0.0f,
                    1e-4f);
        Engine::RigidBody* body = bolt.Owner().GetComponent<Engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        // The bolt had no body while seated; one is added on release and receives the whole
        // release impulse upwards, plus some spin.
        EXPECT_NEAR(body->Velocity().y * body->Mass(), Bolt::ReleaseForce, 1e-4f);
        EXPECT_GT(glm::length(body->AngularVelocity()), 0.0f);
        EXPECT_EQ(Played(Engine::HapticFeedback::Success), 1u);

        world.Step();
        EXPECT_EQ(connector.Joints()[0].Get(), nullptr) << "joints are destroyed at the end of the frame";
        world.GetWorld().UnloadAllScenesNow();
        world.CreateScene();
    }
}

TEST_F(StructureTest, ReleasedBoltsGlideBackToTheirSeats) {
    CreateGround();
    CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
    Connector& connector = CreateConnector("Connector", {0.0f, 0.6f, 0.0f});
    world.Step();
    // Just short of 1, so the bolt is almost fully out but the connector has not let go.
    connector.Unscrew(0.99f, 0.99f);
    world.Step();
    Bolt& bolt = *connector.Bolts()[0].Get();
    const float yawBefore = YawAngle(bolt);

    connector.ResetScrewing();
    world.Step();
    // At 0.99 the bolt stood about 0.297 out; being still beyond 0.2 after one frame rules out a
    // snap to the seat.
    const float afterOneFrame = glm::length(bolt.GetTransform().LocalPosition() - bolt.StartPosition());
    EXPECT_GT(afterOneFrame, 0.2f) << "it eases back, it does not jump";
    world.StepSeconds(0.75f);

    // The glide may end within 1 cm of the seat, but the direction has to be back at None by then.
    EXPECT_LE(glm::length(bolt.GetTransform().LocalPosition() - bolt.StartPosition()), 0.01f);
    EXPECT_EQ(bolt.Direction(), ScrewingDirection::None);
    EXPECT_NEAR(YawAngle(bolt), yawBefore, 1e-3f) << "a reset does not turn the bolt back";
    EXPECT_TRUE(connector.IsConnected());
}

TEST_F(StructureTest, ConnectorWithoutBoltsStillReleasesItsParts) {
    CreateGround();
    StructurePart& part = CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
    Connector& connector = CreateConnector("Connector", {0.0f, 0.6f, 0.0f}, 0);
    world.Step();
    // Progress above 1 counts as complete, and the release does not depend on there being a bolt
    // to throw.
    connector.Unscrew(1.2f, 1.2f);
    world.Step();
    EXPECT_FALSE(connector.IsConnected());
    // Index 1 is the plank's joint. Only the joint goes; the plank keeps its body and can fall.
    EXPECT_EQ(connector.Joints()[1].Get(), nullptr);
    EXPECT_NE(part.Body(), nullptr);
}

TEST_F(StructureTest, BoltWithItsOwnBodyKeepsItAndGetsNoImpulse) {
    CreateGround();
    CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
    Connector& connector = CreateConnector("Connector", {0.0f, 0.6f, 0.0f});
    // Reached through the hierarchy before the first step, so the extra body is in place before
    // the connector is used.
    Bolt& bolt = *connector.Owner().GetComponentInChildren<Bolt>();
    auto& ownBody = bolt.Owner().AddComponent<Engine::RigidBody>();
    ownBody.SetIsKinematic(true);
    world.Step();

    connector.Unscrew(1.0f, 1.0f);

    // The release adds a body only where there is none, and the impulse and spin go to a body it
    // added itself.
    EXPECT_EQ(bolt.Owner().GetComponents<Engine::RigidBody>().size(), 1u);
    EXPECT_EQ(ownBody.Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(ownBody.AngularVelocity(), glm::vec3(0.0f));
}

TEST_F(StructureTest, ExplodingAScrewConnectorPushesWithoutTheSuccessCue) {
    CreateGround();
    CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
    Connector& connector = CreateConnector("Connector", {0.0f, 0.6f, 0.0f});
    world.Step();
    haptics->Clear();

    // The centre is 1 m to the left at the same height and within the radius of 2, so the push has
    // to point along positive x.
    connector.Explode({-1.0f, 0.6f, 0.0f}, 2.0f);

    EXPECT_FALSE(connector.IsConnected());
    // The success cue belongs to a finished unscrew; an explosion detaches the same way but plays
    // one heavy impact.
    EXPECT_EQ(Played(Engine::HapticFeedback::Success), 0u);
    EXPECT_EQ(Played(Engine::HapticFeedback::HeavyImpact), 1u);
    Bolt& bolt = *connector.Bolts()[0].Get();
    EXPECT_TRUE(bolt.IsDetached());
    // The bolt gets a push component of its own, as it is no longer attached and would not move
    // with the connector.
    EXPECT_NE(bolt.Owner().GetComponent<ApplyExplosionForce>(), nullptr);
    EXPECT_NE(connector.Owner().GetComponent<ApplyExplosionForce>(), nullptr);
    EXPECT_GT(connector.Owner().GetComponent<Engine::RigidBody>()->Velocity().x, 0.0f)
        << "pushed away from the centre";
}

// A static connector has no guard against a second explosion: each call raises its own event and
// the detached event again.
TEST_F(StructureTest, StaticConnectorBreaksTwiceWithoutAPush) {
    CreateGround();
    CreatePart("Plank", {0.0f, 0.25f, 0.0f}, {2.0f, 0.5f, 1.0f});
    auto& connector = CreateConnector<StaticConnector>("Static", {0.0f, 0.6f, 0.0f});
    world.Step();
    int explodeCalls = 0;
    connector.OnExplodeEvent.Add(
        Engine::Delegate<ConnectorBase&>(this, [&](ConnectorBase&) { ++explodeCalls; }));
    StructureEventCounter detached(StructureEventType::ConnectorDetached);

    connector.Explode({0.0f, 0.0f, 0.0f}, 2.0f);
    connector.Explode({0.0f, 0.0f, 0.0f}, 2.0f);

    EXPECT_FALSE(connector.IsConnected());
    EXPECT_EQ(explodeCalls, 2);
    EXPECT_EQ(detached.count, 2);
    EXPECT_EQ(connector.Owner().GetComponent<ApplyExplosionForce>(), nullptr);
    // The connector comes apart but gets no push component, so its velocity stays exactly zero
    // even after two explosions.
    EXPECT_EQ(connector.Owner().GetComponent<Engine::RigidBody>()->Velocity(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace Game::Structures::Testing
