#include <gtest/gtest.h>

#include <limits>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "game/interaction/IPhysicInteractionMediator.h"
#include "game/interaction/InteractionFixture.h"

namespace Game::Interaction::Testing {
namespace {

using Engine::HapticFeedback;
using Game::Structures::Bolt;
using Game::Structures::Connector;
using Game::Structures::ConnectorBase;
using Game::Structures::StaticConnector;

/// A physics mediator whose answer the test sets.
class Blocker : public Engine::Component, public IPhysicInteractionMediator {
public:
    bool ShouldBlockPhysicInteraction() override { return blocks; }
    bool blocks = false;
};

class ConnectorTouchControllerTest : public InteractionTest {
protected:
    ConnectorTouchControllerTest() {
        CreateGround();
        // The rig's centre at the height of the planks: the camera looks straight at them from 10 units.
        rig.controller->GetTransform().SetPosition({0.0f, 0.25f, 0.0f});
    }

    /// A plank resting on the ground at `x` with a two-bolt connector on its face towards the camera.
    template <typename T = Connector>
    T& CreatePlank(float x, float z = 0.0f) {
        CreatePart("Plank", {x, 0.25f, z}, {0.5f, 0.5f, 0.5f});
        return CreateConnector<T>("Connector", {x, 0.25f, z - 0.35f}, 2);
    }

    bool RingShown() const { return overlays.ring->Owner().ActiveInHierarchy(); }
    float RingProgress() const { return overlays.ring->Progress(); }

    void ExpectBoltsOut(const Connector& connector, float share, const std::string& when) const {
        for (const auto& bolt : connector.Bolts())
            EXPECT_NEAR(BoltOut(*bolt.Get()), share, 1e-3f) << when;
    }
};

TEST_F(ConnectorTouchControllerTest, HalfADragInAnyDirectionStandsTheBoltsHalfwayAndBackSeatsThem) {
    Connector& connector = CreatePlank(0.0f);
    Start();
    ASSERT_TRUE(connector.IsConnected());
    const glm::vec2 start = ScreenPointOf(connector);
    const glm::vec3 viewport = rig.camera->WorldToViewportPoint(connector.GetTransform().Position());

    const glm::vec2 drags[] = {{50.0f, 0.0f}, {0.0f, 50.0f}, {-30.0f, 40.0f}, {30.0f, -40.0f}};
    for (const glm::vec2 drag : drags) {
        const std::string name = "drag " + std::to_string(drag.x) + ", " + std::to_string(drag.y);
        const std::size_t grabCues = Played(HapticFeedback::MediumImpact);
        Press(start);
        ASSERT_TRUE(controller->IsPointingOnConnector()) << name;
        EXPECT_EQ(controller->HeldConnector(), &connector);
        EXPECT_TRUE(controller->ShouldBlockCameraControls());
        EXPECT_EQ(Played(HapticFeedback::MediumImpact), grabCues + 1) << name;
        EXPECT_TRUE(RingShown());
        EXPECT_EQ(overlays.ring->Owner().GetComponent<Engine::CanvasGroup>()->Alpha(), 1.0f);
        // The ring sits over the connector: its viewport point in canvas units of the 1080 × 1920 canvas.
        EXPECT_NEAR(overlays.RingRect().AnchoredPosition().x, viewport.x * 1080.0f, 1e-2f);
        EXPECT_NEAR(overlays.RingRect().AnchoredPosition().y, viewport.y * 1920.0f, 1e-2f);

        MoveTo(start + drag);
        ExpectBoltsOut(connector, 0.5f, name);
        EXPECT_NEAR(RingProgress(), 0.5f, 1e-4f) << name;
        EXPECT_TRUE(connector.IsConnected());

        // Back to the start: seated in the same frame, the ring empty.
        MoveTo(start);
        ExpectBoltsOut(connector, 0.0f, name + ", back");
        EXPECT_NEAR(RingProgress(), 0.0f, 1e-4f);

        Lift();
        EXPECT_FALSE(controller->IsPointingOnConnector());
        EXPECT_FALSE(RingShown());
    }
}

TEST_F(ConnectorTouchControllerTest, WithoutARingTheConnectorStillUnscrewsAndEachGrabReportsIt) {
    Connector& connector = CreatePlank(0.0f);
    world.GetWorld().DestroyImmediate(overlays.ring->Owner());
    Start();
    const glm::vec2 start = ScreenPointOf(connector);
    const std::string missing = "No panel found of type UnscrewProgressPanel.";

    for (std::size_t grab = 1; grab <= 2; ++grab) {
        Press(start);
        MoveTo(start + glm::vec2(50.0f, 0.0f));
        ExpectBoltsOut(connector, 0.5f, "grab " + std::to_string(grab));
        // The lookup is retried at every grab until a ring is found.
        EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Error, missing), grab);
        Lift();
        world.StepSeconds(0.5f);
    }
    Press(start);
    MoveTo(start + glm::vec2(100.0f, 0.0f));
    EXPECT_FALSE(connector.IsConnected());
    Lift();
}

TEST_F(ConnectorTouchControllerTest, AFullDragBreaksTheConnectorAndKeepsTheCameraStillUntilTheLift) {
    struct Case {
        float x;
        float distance;  // px in one frame
    } cases[] = {{-0.6f, 100.0f}, {0.6f, 180.0f}};
    std::vector<Connector*> connectors;
    for (const Case& c : cases)
        connectors.push_back(&CreatePlank(c.x));
    Start();

    for (std::size_t i = 0; i < connectors.size(); ++i) {
        Connector& connector = *connectors[i];
        const Case& c = cases[i];
        const glm::vec2 start = ScreenPointOf(connector);
        Press(start);
        ASSERT_TRUE(controller->IsPointingOnConnector()) << c.distance;
        const std::size_t successCues = Played(HapticFeedback::Success);

        MoveTo(start + glm::vec2(0.0f, c.distance));
        EXPECT_FALSE(connector.IsConnected()) << c.distance;
        for (const auto& bolt : connector.Bolts())
            EXPECT_TRUE(bolt.Get()->IsDetached());
        EXPECT_FALSE(RingShown());
        EXPECT_NEAR(RingProgress(), c.distance / 100.0f, 1e-4f);
        EXPECT_EQ(Played(HapticFeedback::Success), successCues + 1);

        // Further movement does nothing, and the view holds still while the finger stays down.
        const float yaw = rig.YawDegrees();
        MoveTo(start + glm::vec2(60.0f, c.distance));
        world.Step(10);
        EXPECT_NEAR(RingProgress(), c.distance / 100.0f, 1e-4f);
        EXPECT_TRUE(controller->ShouldBlockCameraControls());
        EXPECT_EQ(rig.YawDegrees(), yaw);

        Lift();
        EXPECT_FALSE(controller->ShouldBlockCameraControls());
        EXPECT_EQ(controller->HeldConnector(), nullptr);
        world.StepSeconds(0.5f);
    }

    // With nothing held a swipe turns the view again.
    const float yaw = rig.YawDegrees();
    Press({100.0f, 1800.0f});
    MoveTo({110.0f, 1800.0f});
    EXPECT_GT(rig.YawDegrees(), yaw);
}

// A quick flick that starts on a connector moves on before the frame sees the touch: the grab is
// decided where the finger went down, and the first frame already drives the bolts by the whole
// distance. The view does not turn.
TEST_F(ConnectorTouchControllerTest, AQuickFlickGrabsWhatTheFingerWentDownOn) {
    Connector& connector = CreatePlank(0.0f);
    Start();
    const glm::vec2 start = ScreenPointOf(connector);
    for (const float firstMove : {20.0f, 25.0f, 40.0f, 90.0f}) {
        const std::string name = std::to_string(firstMove) + " px before the first frame";
        Fingers().Down(0, start);
        Fingers().Move(0, start + glm::vec2(firstMove, 0.0f));
        world.Step();
        EXPECT_TRUE(controller->IsPointingOnConnector()) << name;
        ExpectBoltsOut(connector, firstMove / ConnectorTouchController::DragDistance, name);
        EXPECT_EQ(rig.YawDegrees(), 0.0f) << name;
        Lift();
        world.StepSeconds(1.5f);
        EXPECT_EQ(rig.YawDegrees(), 0.0f) << name << ": no glide after the lift";
    }
}

// A finger need not cover the bolt: a touch within the connector's hit circle (48 px across at
// 540 x 960, 96 px on the 1080 x 1920 headless screen) grabs it, the nearer to the camera of two
// whose circles hold the touch wins, and only a touch beyond every circle (and off every
// connector collider) turns the view.
TEST_F(ConnectorTouchControllerTest, ATouchWithinTheHitCircleGrabsTheNearestConnectorFirst) {
    // Two thin posts, the second 1 m further back and 0.22 m aside: its bolt shows past the first
    // post, about 53 px from the first bolt on the screen, so the two circles overlap in between.
    auto post = [&](const char* name, glm::vec3 at) -> Connector& {
        CreatePart(name, at, {0.12f, 0.5f, 0.12f}).Body()->SetIsKinematic(true);
        return CreateConnector(std::string(name) + "Bolt", at - glm::vec3(0.0f, 0.0f, 0.16f), 1);
    };
    Connector& near = post("Near", {0.0f, 0.25f, 0.0f});
    Connector& far = post("Far", {0.22f, 0.25f, 1.0f});
    Start();
    const float radius = ConnectorTouchController::HitCircleRadius(rig.camera->ScreenSize());
    EXPECT_NEAR(2.0f * ConnectorTouchController::HitCircleRadius({540.0f, 960.0f}), 48.0f, 1e-4f);
    EXPECT_NEAR(2.0f * radius, 96.0f, 1e-4f);
    const glm::vec2 nearPoint = ScreenPointOf(near);
    const glm::vec2 farPoint = ScreenPointOf(far);
    const float apart = glm::distance(nearPoint, farPoint);
    ASSERT_GT(apart, radius) << "the far bolt must lie outside the near circle";
    ASSERT_LT(apart, 2.0f * radius) << "the circles must overlap";
    const glm::vec2 away = glm::normalize(nearPoint - farPoint);
    struct Case {
        const char* what;
        glm::vec2 at;
        const Connector* grabbed;
    } cases[] = {
        {"on the near bolt", nearPoint, &near},
        {"12 phone px (24 px here) off the near bolt", nearPoint + away * 24.0f, &near},
        {"just inside the near circle", nearPoint + away * (radius - 2.0f), &near},
        {"between the bolts, inside both circles", 0.5f * (nearPoint + farPoint), &near},
        {"on the far bolt, outside the near circle", farPoint, &far},
        {"beyond both circles", nearPoint + away * (radius + 30.0f), nullptr},
    };
    for (const Case& c : cases) {
        rig.yaw->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        Press(c.at);
        EXPECT_EQ(controller->IsPointingOnConnector(), c.grabbed != nullptr) << c.what;
        if (c.grabbed) {
            EXPECT_EQ(controller->HeldConnector(), c.grabbed) << c.what;
        }
        Lift();
        world.StepSeconds(0.5f);
    }
}

// A hold belongs to the finger that made it. A second finger landing on a connector while another
// finger is down grabs it for itself and only its own movement drives it; a second finger on empty
// space during a hold neither drops nor drives the held connector.
TEST_F(ConnectorTouchControllerTest, AHoldBelongsToTheFingerThatMadeIt) {
    Connector& connector = CreatePlank(0.0f);
    Start();
    const glm::vec2 start = ScreenPointOf(connector);
    const glm::vec2 empty{100.0f, 1800.0f};

    // Finger 0 is down on empty space (a pinch begins); finger 1 lands on the connector.
    Press(empty);
    MoveTo(empty + glm::vec2(40.0f, 0.0f));
    Fingers().Down(1, start);
    world.Step();
    EXPECT_TRUE(controller->IsPointingOnConnector());
    ExpectBoltsOut(connector, 0.0f, "finger 1 just landed");
    MoveTo(empty + glm::vec2(200.0f, 0.0f));
    ExpectBoltsOut(connector, 0.0f, "finger 0 moved");
    EXPECT_TRUE(connector.IsConnected());
    Fingers().Move(1, start + glm::vec2(0.0f, 50.0f));
    world.Step();
    ExpectBoltsOut(connector, 0.5f, "finger 1 moved");
    Lift();
    EXPECT_TRUE(controller->IsPointingOnConnector()) << "finger 0 lifting leaves finger 1's hold";
    Fingers().Up(1);
    world.Step();
    EXPECT_FALSE(controller->IsPointingOnConnector());
    world.StepSeconds(1.5f);

    // Finger 0 holds at 0.5; finger 1 touches empty space, moves and lifts.
    Press(start);
    MoveTo(start + glm::vec2(50.0f, 0.0f));
    Fingers().Down(1, empty);
    world.Step();
    Fingers().Move(1, empty + glm::vec2(300.0f, 0.0f));
    world.Step();
    Fingers().Up(1);
    world.Step();
    EXPECT_TRUE(controller->IsPointingOnConnector());
    EXPECT_EQ(controller->HeldConnector(), &connector);
    EXPECT_TRUE(RingShown());
    ExpectBoltsOut(connector, 0.5f, "after finger 1 came and went");
    MoveTo(start + glm::vec2(80.0f, 0.0f));
    ExpectBoltsOut(connector, 0.8f, "finger 0 drives on");
    Lift();
    world.StepSeconds(1.5f);
    for (const auto& seated : connector.Bolts())
        EXPECT_LT(BoltOut(*seated.Get()), 0.05f) << "seated again after finger 0 lifted";
}

// The amount a bolt turns by is the change of the drag: a frame whose finger stands at a position no
// screen has is passed over, so later frames stay finite, and every hold starts from its own
// touch-down, so re-grabbing does not snap the heads round by what the last hold reached.
TEST_F(ConnectorTouchControllerTest, AbsurdDragsArePassedOverAndEachHoldStartsFromNothing) {
    Connector& connector = CreatePlank(0.0f);
    Start();
    const glm::vec2 start = ScreenPointOf(connector);
    const Bolt& bolt = *connector.Bolts()[0].Get();
    auto spin = [&] { return bolt.yaw.Get()->LocalRotation(); };
    auto same = [](glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; };

    Press(start);
    MoveTo(start + glm::vec2(50.0f, 0.0f));
    const glm::quat atHalf = spin();
    // Far but finite positions are clamped to a few screens as Touch takes them (FingerBounds), so
    // the frames no screen has that still reach the finger are the ones Touch cannot clamp.
    const float infinity = std::numeric_limits<float>::infinity();
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    for (const glm::vec2 absurd :
         {glm::vec2(infinity, 0.0f), glm::vec2(0.0f, -infinity), glm::vec2(notANumber, 0.0f)}) {
        MoveTo(start + absurd);
        ExpectBoltsOut(connector, 0.5f, "an absurd frame");
        EXPECT_TRUE(same(spin(), atHalf)) << "the heads did not turn";
        EXPECT_TRUE(connector.IsConnected());
    }
    MoveTo(start + glm::vec2(60.0f, 0.0f));
    ExpectBoltsOut(connector, 0.6f, "a real frame again");
    const glm::quat turned = spin();
    EXPECT_TRUE(std::isfinite(turned.w) && std::isfinite(turned.x) && std::isfinite(turned.y) &&
                std::isfinite(turned.z));
    // 0.1 of a drag more turns the heads by 36 degrees more.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(atHalf) * turned)), 36.0f, 1e-2f);

    MoveTo(start + glm::vec2(80.0f, 0.0f));
    Lift();
    world.StepSeconds(1.5f);
    const glm::quat beforeRegrab = spin();
    Press(start);
    EXPECT_TRUE(controller->IsPointingOnConnector());
    EXPECT_TRUE(same(spin(), beforeRegrab)) << "the new hold turned the heads before the finger moved";
    Lift();
}

TEST_F(ConnectorTouchControllerTest, LiftingEarlyLetsTheBoltsEaseBackWithALightCue) {
    Connector& connector = CreatePlank(0.0f);
    Start();
    const glm::vec2 start = ScreenPointOf(connector);
    Press(start);
    MoveTo(start + glm::vec2(80.0f, 0.0f));
    ExpectBoltsOut(connector, 0.8f, "held at 0.8");
    const std::size_t lightCues = Played(HapticFeedback::LightImpact);

    Lift();
    EXPECT_TRUE(connector.IsConnected());
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(Played(HapticFeedback::LightImpact), lightCues + 1);
    // Sliding back, not snapped: part of the way after the lift frame, seated a little later.
    for (const auto& bolt : connector.Bolts()) {
        EXPECT_LT(BoltOut(*bolt.Get()), 0.8f);
        EXPECT_GT(BoltOut(*bolt.Get()), 0.5f);
    }
    world.StepSeconds(1.5f);
    for (const auto& bolt : connector.Bolts())
        EXPECT_LT(BoltOut(*bolt.Get()), 0.05f);
}

TEST_F(ConnectorTouchControllerTest, OnlyAVisibleJoinedScrewConnectorWithinReachCanBeGrabbed) {
    struct Case {
        std::string name;
        std::function<ConnectorBase&()> build;
        bool grabbed;
    };
    std::vector<Case> cases = {
        {"visible", [&]() -> ConnectorBase& { return CreatePlank(-1.2f); }, true},
        {"hidden behind a part",
         [&]() -> ConnectorBase& {
             CreatePart("Plank", {-0.6f, 0.25f, 0.0f}, {0.5f, 0.5f, 0.5f});
             return CreateConnector("Hidden", {-0.6f, 0.25f, 0.35f}, 2);
         },
         false},
        {"static", [&]() -> ConnectorBase& { return CreatePlank<StaticConnector>(0.0f); }, false},
        {"already broken",
         [&]() -> ConnectorBase& {
             Connector& connector = CreatePlank(0.6f);
             // Kept in place after it comes apart, so the finger finds it where it was.
             connector.Owner().GetComponent<Engine::RigidBody>()->SetIsKinematic(true);
             return connector;
         },
         false},
        {"second class of screw connector",
         [&]() -> ConnectorBase& { return CreatePlank<Game::Structures::UnbreakableConnector>(1.2f); }, true},
    };
    // Far away and high up, so nothing near hides them; 95 and 105 units from the camera, and apart
    // sideways so that their hit circles do not overlap.
    for (float z : {85.0f, 95.0f}) {
        const float x = (z - 85.0f) * 0.4f;
        cases.push_back(
            {"at " + std::to_string(z + 10.0f) + " units",
             [&, z, x]() -> ConnectorBase& {
                 CreatePart("Far", {x, 10.0f, z}, {0.5f, 0.5f, 0.5f}).Body()->SetIsKinematic(true);
                 return CreateConnector("Far", {x, 10.0f, z - 0.35f}, 1);
             },
             z < 90.0f});
    }

    std::vector<ConnectorBase*> connectors;
    for (const Case& c : cases)
        connectors.push_back(&c.build());
    Start();
    auto* broken = dynamic_cast<Connector*>(connectors[3]);
    broken->Unscrew(1.0f, 1.0f);
    world.StepSeconds(0.5f);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        ConnectorBase& connector = *connectors[i];
        EXPECT_EQ(connector.IsConnected(), &connector != broken) << c.name;
        const std::size_t grabCues = Played(HapticFeedback::MediumImpact);
        const std::size_t liftCues = Played(HapticFeedback::LightImpact);

        Press(ScreenPointOf(connector));
        EXPECT_EQ(controller->IsPointingOnConnector(), c.grabbed) << c.name;
        EXPECT_EQ(RingShown(), c.grabbed) << c.name;
        EXPECT_EQ(Played(HapticFeedback::MediumImpact), grabCues + (c.grabbed ? 1 : 0)) << c.name;
        EXPECT_EQ(controller->ShouldBlockCameraControls(), c.grabbed) << c.name;

        world.StepSeconds(0.5f);
        Lift();
        // Every lift plays the light cue, grab or not.
        EXPECT_EQ(Played(HapticFeedback::LightImpact), liftCues + 1) << c.name;
        world.StepSeconds(0.5f);
    }
}

TEST_F(ConnectorTouchControllerTest, AnyVetoingMediatorStopsTheGrab) {
    Connector& connector = CreatePlank(0.0f);
    Engine::SceneObject& blockerObject = world.CreateObject("Blocker");
    blockerObject.SetActive(false);  // inactive at start, still consulted
    Blocker& blocker = blockerObject.AddComponent<Blocker>();
    Start();

    struct Case {
        const char* name;
        bool instructionOpen;
        bool blockerBlocks;
        bool grabbed;
    } cases[] = {
        {"inactive mediator vetoes", false, true, false},
        {"nothing vetoes", false, false, true},
        // The touch that closes the instruction card grabs what it went down on.
        {"instruction open", true, false, true},
    };
    for (const Case& c : cases) {
        if (c.instructionOpen)
            overlays.instruction->Open();
        blocker.blocks = c.blockerBlocks;
        // A finger that grabs nothing swipes the view around; face the connector again.
        rig.yaw->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        const glm::vec2 start = ScreenPointOf(connector);

        Press(start);
        EXPECT_EQ(controller->IsPointingOnConnector(), c.grabbed) << c.name;
        EXPECT_EQ(RingShown(), c.grabbed) << c.name;
        // The touch that met the open instruction dismissed it.
        EXPECT_FALSE(overlays.instruction->IsOpen()) << c.name;
        MoveTo(start + glm::vec2(50.0f, 0.0f));
        ExpectBoltsOut(connector, c.grabbed ? 0.5f : 0.0f, c.name);

        Lift();
        world.StepSeconds(1.0f);
    }
    EXPECT_TRUE(connector.IsConnected());
}

TEST_F(ConnectorTouchControllerTest, EachGrabSubscribesOnceAndComingApartRemovesThemAll) {
    Connector& connector = CreatePlank(0.0f);
    Start();
    const std::size_t others = connector.OnExplodeEvent.Count();
    const glm::vec2 start = ScreenPointOf(connector);

    for (int hold = 1; hold <= 2; ++hold) {
        Press(start);
        MoveTo(start + glm::vec2(30.0f, 0.0f));
        Lift();
        EXPECT_EQ(connector.OnExplodeEvent.Count(), others + static_cast<std::size_t>(hold));
    }
    Press(start);
    EXPECT_EQ(connector.OnExplodeEvent.Count(), others + 3);
    MoveTo(start + glm::vec2(100.0f, 0.0f));
    EXPECT_FALSE(connector.IsConnected());
    EXPECT_EQ(connector.OnExplodeEvent.Count(), others);
    EXPECT_FALSE(RingShown());
}

TEST_F(ConnectorTouchControllerTest, TheViewHoldsStillWhileAConnectorOrAnInstructionIsInTheWay) {
    Connector& connector = CreatePlank(0.0f);
    Start();
    const glm::vec2 start = ScreenPointOf(connector);

    // The finger that holds the connector moves: that motion must not turn the view.
    Press(start);
    for (int frame = 1; frame <= 5; ++frame)
        MoveTo(start + glm::vec2(8.0f * static_cast<float>(frame), 0.0f));
    EXPECT_EQ(rig.YawDegrees(), 0.0f);
    Lift();
    world.StepSeconds(0.5f);
    EXPECT_EQ(rig.YawDegrees(), 0.0f);

    // A swipe on empty space starts a glide; the instruction opening under the finger freezes it.
    const glm::vec2 empty{100.0f, 1800.0f};
    Press(empty);
    MoveTo(empty + glm::vec2(10.0f, 0.0f));
    overlays.instruction->Open();
    world.Step();
    const float frozenYaw = rig.YawDegrees();
    const glm::vec2 owed = rig.controller->AnglesDelta();
    ASSERT_GT(owed.x, 0.0f);
    for (int frame = 1; frame <= 5; ++frame)
        MoveTo(empty + glm::vec2(10.0f + 10.0f * static_cast<float>(frame), 0.0f));
    Lift();
    EXPECT_EQ(rig.YawDegrees(), frozenYaw);
    EXPECT_EQ(rig.controller->AnglesDelta(), owed) << "moves under the instruction ask for nothing";

    // The next finger-down dismisses the instruction; the glide resumes from where it stood.
    Press(empty);
    EXPECT_FALSE(overlays.instruction->IsOpen());
    EXPECT_NEAR(rig.YawDegrees() - frozenYaw, owed.x * (1.0f - std::exp(-4.0f / 60.0f)), 1e-3f);
    Lift();
}

}  // namespace
}  // namespace Game::Interaction::Testing
