// Part dragging through the real touch system: a finger on a structure part ties it to the drag
// handle's spring, the handle rides the finger's ray at the touched distance, the part follows,
// and the orbit camera stays still while the part is held.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"
#include "game/interaction/Dragger.h"
#include "game/interaction/DraggerTouchController.h"
#include "game/interaction/IPhysicInteractionMediator.h"
#include "game/interaction/InteractionFixture.h"

namespace Game::Interaction::Testing {
namespace {

// Stands in for a mediator that can refuse a touch; each test flips the flag before pressing, and
// the answer is simply passed through.
class Blocker : public Engine::Component, public IPhysicInteractionMediator {
public:
    bool ShouldBlockPhysicInteraction() override { return blocks; }
    // False by default, so a test that never sets it leaves grabbing allowed.
    bool blocks = false;
};

// The constructor builds the whole scene and calls Start itself, so each test begins with a
// settled part and a hidden, unconnected handle.
class DraggerTouchControllerTest : public InteractionTest {
protected:
    DraggerTouchControllerTest() {
        CreateGround();
        // The camera looks straight at the part's near face from 12 units.
        rig.controller->GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
        // The part is 1 unit deep and centred at z = 0, so its near face lies at z = -0.5; from z
        // = -12.5 that makes the 12 units the drag test expects.
        rig.camera->GetTransform().SetLocalPosition({0.0f, 0.0f, -12.5f});
        part = &CreatePart("Part", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
        // Held in the air beside the part.
        connector = &CreateConnector("Connector", {2.0f, 0.5f, -0.6f});
        // Kinematic, so gravity cannot pull it away from the place where the connector case aims.
        connector->Owner().GetComponent<Engine::RigidBody>()->SetIsKinematic(true);
        // Created before Start, because mediators are collected from what the scene holds by then.
        blocker = &world.CreateObject("Blocker").AddComponent<Blocker>();

        Engine::SceneObject& handle = world.CreateObject("Dragger");
        auto& body = handle.AddComponent<Engine::RigidBody>();
        // A kinematic body goes where it is put, so the spring moves the part and does not drag
        // the handle back.
        body.SetIsKinematic(true);
        auto& spring = handle.AddComponent<Engine::SpringJoint>();
        spring.SetSpring(300.0f);
        spring.SetDamper(20.0f);
        dragger = &handle.AddComponent<Dragger>();
        dragger->SetParts(&body, &spring);
        // Hidden until a grab; the tests read the active flag as the sign that something is held.
        handle.SetActive(false);
        dragController = &world.CreateObject("DraggerTouchController").AddComponent<DraggerTouchController>();
        dragController->dragger = Engine::Ref<Dragger>(dragger);
        Start();
        world.StepSeconds(0.5f);  // the part settles on the ground
    }

    // Read from the physics body, the end the spring is attached to, rather than from the
    // transform.
    glm::vec3 HandlePosition() const { return dragger->Body()->Position(); }

    // These pointers do not own anything; the objects belong to the test world.
    Game::Structures::StructurePart* part = nullptr;
    Game::Structures::Connector* connector = nullptr;
    Blocker* blocker = nullptr;
    Dragger* dragger = nullptr;
    DraggerTouchController* dragController = nullptr;
};

TEST_F(DraggerTouchControllerTest, AHeldPartFollowsTheFingerAtTheTouchedDistanceAndTheCameraStaysStill) {
    const glm::vec2 start = ScreenPointOf(*part);
    const float yawBefore = rig.YawDegrees();
    Press(start);
    ASSERT_TRUE(dragger->IsJointConnected()) << "the finger on the part grabs it";
    EXPECT_EQ(dragger->Joint()->ConnectedBody(), part->Owner().GetComponent<Engine::RigidBody>());
    EXPECT_TRUE(dragger->Owner().ActiveSelf()) << "the handle shows while holding";
    EXPECT_NEAR(dragController->DragDistance(), 12.0f, 0.01f) << "the near face is 12 units away";
    EXPECT_TRUE(dragController->ShouldBlockCameraControls());
    // Taken after the grab frame, so travel is measured from the touched point and not from where
    // the handle was created.
    const glm::vec3 grabPoint = HandlePosition();
    const glm::vec3 partStart = part->GetTransform().Position();

    // Across the screen and up, a few pixels a frame.
    const glm::vec2 end = start + glm::vec2(240.0f, 180.0f);
    // 240 by 180 pixels over 30 frames is 8 across and 6 up a frame; frame 15 stands at start +
    // (120, 90).
    for (int frame = 1; frame <= 30; ++frame) {
        const glm::vec2 at = start + (end - start) * (static_cast<float>(frame) / 30.0f);
        MoveTo(at);
        const Engine::WorldRay ray = Engine::Camera::ScreenRay(rig.camera, at);
        const glm::vec3 camera = rig.camera->GetTransform().Position();
        // The direction is normalized, so the handle stays on a sphere of radius 12 around the
        // camera, not on a flat plane at that depth.
        const glm::vec3 expected = camera + glm::normalize(ray.direction) * 12.0f;
        ASSERT_LT(glm::length(HandlePosition() - expected), 0.02f)
            << "frame " << frame << ": handle off the ray";
        ASSERT_NEAR(glm::length(HandlePosition() - camera), 12.0f, 0.02f) << "frame " << frame;
    }
    // The part lags behind the handle, so the spring gets time to close the gap before the
    // distance is measured.
    world.StepSeconds(1.5f);
    // The connected anchor is in the part's local space; transforming it gives the touched point
    // in the world even if the part has turned.
    const glm::vec3 grabbed = part->GetTransform().TransformPoint(dragger->Joint()->ConnectedAnchor());
    EXPECT_LT(glm::length(grabbed - HandlePosition()), 0.25f)
        << "the spring pulls the touched point to the handle";
    const float travel = glm::length(HandlePosition() - grabPoint);
    EXPECT_GT(travel, 1.0f) << "the handle hardly moved";
    // Half the travel is enough, since the part may swing or turn about the touched point while
    // its centre moves less.
    EXPECT_GT(glm::length(part->GetTransform().Position() - partStart), 0.5f * travel)
        << "the part did not follow the handle";
    EXPECT_FLOAT_EQ(rig.YawDegrees(), yawBefore) << "the camera turned while a part was held";

    // Swung and let go: the spring lets go first, the handle hides, the part flies on.
    MoveTo(start);
    // The jump back and this further move stretch the spring, giving the part speed to carry
    // through the release.
    MoveTo(start + glm::vec2(-40.0f, 0.0f));
    // Read before Lift, which runs a frame of its own.
    const glm::vec3 velocity = part->Owner().GetComponent<Engine::RigidBody>()->Velocity();
    Lift();
    EXPECT_FALSE(dragger->IsJointConnected());
    EXPECT_FALSE(dragger->Owner().ActiveSelf());
    EXPECT_FALSE(dragController->ShouldBlockCameraControls());
    EXPECT_GT(glm::length(velocity), 0.5f) << "the part was moving when let go";
    EXPECT_GT(glm::length(part->Owner().GetComponent<Engine::RigidBody>()->Velocity()), 0.3f)
        << "the part kept moving after the lift";
}

// The cases share one scene and run in order, each ending with a lift so nothing is held when the
// next begins.
TEST_F(DraggerTouchControllerTest, OnlyAnUnvetoedTouchWhoseNearestHitIsAPartGrabs) {
    struct Case {
        const char* label;
        // A negative y is lower on the screen: -300 aims below the part, 200 above it.
        glm::vec2 offset;  // from the part's screen point, pixels
        bool atConnector;  // aimed at the connector rather than the part
        bool blocked;
        bool grabs;
    } cases[] = {
        {"the part", {0, 0}, false, false, true},
        {"the part while a mediator vetoes", {0, 0}, false, true, false},
        {"a connector", {0, 0}, true, false, false},
        {"the ground", {0, -300}, false, false, false},
        {"empty space", {0, 200}, false, false, false},
    };
    for (const Case& c : cases) {
        // Set before Press, because the grab is decided in the frame Press runs.
        blocker->blocks = c.blocked;
        // Worked out anew for each case, since an earlier grab may have shifted the part.
        const glm::vec2 point = (c.atConnector ? ScreenPointOf(*connector) : ScreenPointOf(*part)) + c.offset;
        Press(point);
        EXPECT_EQ(dragger->IsJointConnected(), c.grabs) << c.label;
        EXPECT_EQ(dragController->ShouldBlockCameraControls(), c.grabs) << c.label;
        Lift();
        // Checked for refused touches too: a lift with nothing held must leave the handle
        // unconnected and hidden.
        EXPECT_FALSE(dragger->IsJointConnected()) << c.label << ": after the lift";
        EXPECT_FALSE(dragger->Owner().ActiveSelf()) << c.label << ": after the lift";
        // Lets a part that was just released come to rest before the next case aims at it.
        world.StepSeconds(1.0f);
    }
}

}  // namespace
}  // namespace Game::Interaction::Testing
