// Fingers pressed on the UI belong to the UI: the unscrew controller, the drag controller and the
// orbit camera leave them alone for their whole life, while a finger pressed where the canvas lets
// the pointer through (no graphic, or a graphic that is no raycast target) plays as if there were
// no UI. Real structure, real touch system, real UI event system.

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "game/interaction/Dragger.h"
#include "game/interaction/DraggerTouchController.h"
#include "game/interaction/InteractionFixture.h"

namespace Game::Interaction::Testing {
namespace {

using Engine::HapticFeedback;
using Game::Structures::Connector;

class TouchOverUiTest : public InteractionTest {
protected:
    TouchOverUiTest() {
        CreateGround();
        rig.controller->GetTransform().SetPosition({0.0f, 0.25f, 0.0f});
        canvas = overlays.ring->Owner().Parent();
    }

    /// A plank resting on the ground at `x` with a two-bolt connector on its face towards the camera.
    Connector& CreatePlank(float x) {
        CreatePart("Plank", {x, 0.25f, 0.0f}, {0.5f, 0.5f, 0.5f});
        return CreateConnector("Connector", {x, 0.25f, -0.35f}, 2);
    }

    /// A square element of the canvas centred on `screenPoint` (pixels), with an image that takes
    /// the pointer or lets it through.
    Engine::SceneObject& Element(const std::string& name, glm::vec2 screenPoint, bool raycastTarget) {
        const float scale = canvas->GetComponent<Engine::Canvas>()->ScaleFactor();
        Engine::SceneObject& object = world.CreateObject(name, &canvas->GetTransform());
        auto& rect = object.AddComponent<Engine::UiRect>();
        rect.SetAnchorMin({0.0f, 0.0f});
        rect.SetAnchorMax({0.0f, 0.0f});
        rect.SetPivot({0.5f, 0.5f});
        rect.SetSizeDelta({120.0f, 120.0f});
        rect.SetAnchoredPosition(screenPoint / scale);
        object.AddComponent<Engine::Image>().SetRaycastTarget(raycastTarget);
        return object;
    }

    /// A button centred on `screenPoint` whose clicks are counted in `clicks`.
    Engine::SceneObject& ButtonAt(const std::string& name, glm::vec2 screenPoint, int& clicks) {
        Engine::SceneObject& object = Element(name, screenPoint, true);
        object.AddComponent<Engine::Button>().OnClick.Add(this, [&clicks] { ++clicks; });
        return object;
    }

    /// Finger 0 goes down at `from`, moves to `to` in steps of at most 10 px a frame, and lifts;
    /// `whileDown` runs in the frame after the touch-down.
    template <typename WhileDown>
    void Stroke(glm::vec2 from, glm::vec2 to, WhileDown&& whileDown) {
        Press(from);
        whileDown();
        const float length = glm::distance(from, to);
        const int steps = static_cast<int>(length / 10.0f) + 1;
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Lift();
        world.StepSeconds(1.0f);  // the glide of any swipe dies away
    }

    Engine::SceneObject* canvas = nullptr;
};

// Each row is one finger's life. A press on a button over a bolt clicks the button and touches
// nothing behind it, even when the button is gone before the finger moves; a swipe begun on a
// button leaves the view still. Where the canvas lets the pointer through, the bolt unscrews and
// the sky orbits as without UI; a drag begun on a bolt keeps its bolt when it ends on a button,
// and that button does not click.
TEST_F(TouchOverUiTest, AFingerPressedOnTheUiBelongsToItForItsWholeLife) {
    Connector& underButton = CreatePlank(-1.5f);
    Connector& underSeeThrough = CreatePlank(-0.5f);
    Connector& underBareCanvas = CreatePlank(0.5f);
    Connector& draggedOntoButton = CreatePlank(1.5f);
    Start();
    const glm::vec2 sky = ScreenPointOf(underBareCanvas) + glm::vec2(0.0f, 600.0f);
    int boltButtonClicks = 0;
    int skyButtonClicks = 0;
    Engine::SceneObject& boltButton = ButtonAt("BoltButton", ScreenPointOf(underButton), boltButtonClicks);
    ButtonAt("SkyButton", sky + glm::vec2(-300.0f, 0.0f), skyButtonClicks);
    Element("Decoration", ScreenPointOf(underSeeThrough), false);
    world.Step();
    ASSERT_TRUE(Engine::EventSystem::Get().IsOverElement(ScreenPointOf(underButton)));
    ASSERT_FALSE(Engine::EventSystem::Get().IsOverElement(ScreenPointOf(underSeeThrough)));

    struct Case {
        const char* label;
        glm::vec2 from, to;
        bool hideButtonWhileDown;  // the bolt's button closes under the finger
        Connector* connector;      // the connector whose fate the row decides (nullptr: none)
        bool connectorBroken;
        int boltButtonClicks;  // totals after the row
        int skyButtonClicks;
        bool viewTurns;
    };
    const glm::vec2 right{140.0f, 0.0f};
    const Case cases[] = {
        {"tap on the button over a bolt", ScreenPointOf(underButton), ScreenPointOf(underButton), false,
         &underButton, false, 1, 0, false},
        {"drag from the button over a bolt", ScreenPointOf(underButton), ScreenPointOf(underButton) + right,
         false, &underButton, false, 1, 0, false},
        {"drag from the button over a bolt, the button gone at once", ScreenPointOf(underButton),
         ScreenPointOf(underButton) + right, true, &underButton, false, 1, 0, false},
        {"swipe from a button over the sky", sky + glm::vec2(-300.0f, 0.0f), sky + glm::vec2(-100.0f, 0.0f),
         false, nullptr, false, 1, 0, false},
        {"drag on a graphic that lets the pointer through", ScreenPointOf(underSeeThrough),
         ScreenPointOf(underSeeThrough) + glm::vec2(0.0f, 140.0f), false, &underSeeThrough, true, 1, 0,
         false},
        {"drag on bare canvas", ScreenPointOf(underBareCanvas),
         ScreenPointOf(underBareCanvas) + glm::vec2(0.0f, 140.0f), false, &underBareCanvas, true, 1, 0,
         false},
        {"drag from a bolt onto a button", ScreenPointOf(draggedOntoButton), ScreenPointOf(underButton),
         false, &draggedOntoButton, true, 1, 0, false},
        {"swipe on bare sky", sky, sky + glm::vec2(200.0f, 0.0f), false, nullptr, false, 1, 0, true},
    };
    for (const Case& c : cases) {
        const float yaw = rig.YawDegrees();
        const std::size_t grabs = Played(HapticFeedback::MediumImpact);
        Stroke(c.from, c.to, [&] {
            if (c.hideButtonWhileDown)
                boltButton.SetActive(false);
        });
        boltButton.SetActive(true);
        world.Step();
        if (c.connector) {
            EXPECT_EQ(!c.connector->IsConnected(), c.connectorBroken) << c.label;
            EXPECT_EQ(Played(HapticFeedback::MediumImpact), grabs + (c.connectorBroken ? 1 : 0))
                << c.label << ": grab cues";
        }
        if (c.connector == &underButton) {
            for (const auto& bolt : underButton.Bolts())
                EXPECT_NEAR(BoltOut(*bolt.Get()), 0.0f, 1e-3f) << c.label << ": bolts seated";
        }
        EXPECT_EQ(boltButtonClicks, c.boltButtonClicks) << c.label;
        EXPECT_EQ(skyButtonClicks, c.skyButtonClicks) << c.label;
        EXPECT_EQ(rig.YawDegrees() != yaw, c.viewTurns)
            << c.label << ": yaw " << yaw << " -> " << rig.YawDegrees();
        EXPECT_FALSE(controller->IsPointingOnConnector()) << c.label << ": nothing held after the lift";
    }
}

// A second finger resting on a button neither stops a swipe beside it nor takes part in a pinch.
TEST_F(TouchOverUiTest, AFingerRestingOnTheUiNeitherFreezesNorPinchesTheView) {
    Start();
    const glm::vec2 buttonPoint{200.0f, 200.0f};
    int clicks = 0;
    ButtonAt("Button", buttonPoint, clicks);
    world.Step();
    const float zoom = rig.camera->FieldOfView();

    Fingers().Down(1, buttonPoint);
    world.Step();
    const glm::vec2 start{540.0f, 1500.0f};
    Press(start);
    for (int i = 1; i <= 10; ++i) {
        // The button finger wanders as a resting thumb does; it must not read as a pinch.
        Fingers().Move(1, buttonPoint + glm::vec2(static_cast<float>(i) * 4.0f, 0.0f));
        MoveTo(start + glm::vec2(static_cast<float>(i) * 10.0f, 0.0f));
    }
    EXPECT_GT(rig.YawDegrees(), 1.0f) << "the swipe beside the held button turns the view";
    EXPECT_EQ(rig.camera->FieldOfView(), zoom) << "no pinch between the button finger and the swipe";
    Lift();
    Fingers().Up(1);
    world.Step();
    EXPECT_EQ(clicks, 1) << "the resting finger still clicks its button when it lifts nearby";
}

// The drag controller leaves a part alone under a button, and holds it where the pointer goes through.
TEST_F(TouchOverUiTest, APartUnderAButtonIsNotPickedUp) {
    rig.camera->GetTransform().SetLocalPosition({0.0f, 0.0f, -12.5f});
    Game::Structures::StructurePart& covered = CreatePart("Covered", {-1.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Game::Structures::StructurePart& open = CreatePart("Open", {1.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    Engine::SceneObject& handle = world.CreateObject("Dragger");
    auto& body = handle.AddComponent<Engine::RigidBody>();
    body.SetIsKinematic(true);
    auto& spring = handle.AddComponent<Engine::SpringJoint>();
    spring.SetSpring(300.0f);
    Dragger& dragger = handle.AddComponent<Dragger>();
    dragger.SetParts(&body, &spring);
    handle.SetActive(false);
    auto& dragController =
        world.CreateObject("DraggerTouchController").AddComponent<DraggerTouchController>();
    dragController.dragger = Engine::Ref<Dragger>(&dragger);
    Start();
    world.StepSeconds(0.5f);
    int clicks = 0;
    ButtonAt("Button", ScreenPointOf(covered), clicks);
    Element("Decoration", ScreenPointOf(open), false);
    world.Step();

    struct Case {
        const char* label;
        Game::Structures::StructurePart* part;
        bool held;
    } cases[] = {{"part under a button", &covered, false}, {"part under a see-through graphic", &open, true}};
    for (const Case& c : cases) {
        Press(ScreenPointOf(*c.part));
        EXPECT_EQ(dragger.IsJointConnected(), c.held) << c.label;
        EXPECT_EQ(dragController.ShouldBlockCameraControls(), c.held) << c.label;
        Lift();
        EXPECT_FALSE(dragger.IsJointConnected()) << c.label << ": let go at the lift";
    }
}

}  // namespace
}  // namespace Game::Interaction::Testing
