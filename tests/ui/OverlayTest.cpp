/*
 * Checks the in-play overlays against a simulated screen and simulated fingers: the ring is placed
 * over a world point through the main camera and filled by progress, and the instruction panel
 * blocks the game's input while open and closes at a touch. The ring tests make their own worlds,
 * while the instruction tests share a fixture that builds the canvas and steps once. A simulated
 * touch is followed by a world step before its effect is checked.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/OverlayFixture.h"

namespace Game::UI::Testing {
namespace {

// Makes the camera the ring test projects through, marked with the main camera tag. It stands off
// the origin and is turned on two axes, so a placement that ignored the camera's position or
// rotation would miss the expected pixel.
Engine::Camera& CreateMainCamera(Engine::Testing::TestWorld& world) {
    Engine::SceneObject& object = world.CreateObject("MainCamera");
    object.SetTag(Engine::Camera::MainCameraTag);
    object.GetTransform().SetPosition({1.0f, 2.0f, -5.0f});
    object.GetTransform().SetEulerAngles({10.0f, 20.0f, 0.0f});
    return object.AddComponent<Engine::Camera>();
}

TEST(OverlayUnscrewRing, SitsOverTheWorldPointInCanvasUnitsFromTheBottomLeft) {
    // The viewport point (0.25, 0.5) is pixel (0.25 * 1080, 0.5 * 1920) = (270, 960). At half the
    // reference resolution one canvas unit covers two pixels, so the same pixel is (135, 480) in
    // canvas units.
    struct Case {
        glm::vec2 reference;  // the canvas's reference resolution (the screen is 1080 × 1920)
        glm::vec2 expected;   // anchored position, canvas units
    } cases[] = {{{1080.0f, 1920.0f}, {270.0f, 960.0f}}, {{540.0f, 960.0f}, {135.0f, 480.0f}}};
    for (const Case& c : cases) {
        Engine::Testing::TestWorld world;
        Engine::Camera& camera = CreateMainCamera(world);
        Overlays overlays = BuildOverlays(world.GetWorld(), c.reference);
        world.Step();

        // Seven units in front of the camera; projecting the point back gives the same viewport
        // position.
        const glm::vec3 point = camera.ViewportToWorldPoint({0.25f, 0.5f, 7.0f});
        overlays.ring->Open();
        overlays.ring->SetPosition(point);
        const glm::vec2 placed = overlays.RingRect().AnchoredPosition();
        EXPECT_NEAR(placed.x, c.expected.x, 1e-2f) << c.reference.x;
        EXPECT_NEAR(placed.y, c.expected.y, 1e-2f) << c.reference.x;
        // Whatever the canvas scale, the ring's centre lands on the point's pixel.
        const glm::vec2 centre = overlays.RingRect().ScreenRect().Center();
        EXPECT_NEAR(centre.x, 270.0f, 1e-2f);
        EXPECT_NEAR(centre.y, 960.0f, 1e-2f);
        for (const Engine::LogEntry& entry : world.Logs().Entries())
            EXPECT_NE(entry.level, Engine::LogLevel::Error) << entry.message;
    }
}

TEST(OverlayUnscrewRing, FillFollowsTheProgressAndShowsFullBeyondOne) {
    Engine::Testing::TestWorld world;
    Overlays overlays = BuildOverlays(world.GetWorld());
    // The fill amount is kept as given: 1.8 reads back as 1.8, not cut to 1. The ring is never
    // opened here, so setting progress must work on a closed panel.
    for (float progress : {0.0f, 0.5f, 1.0f, 1.8f}) {
        overlays.ring->SetProgress(progress);
        EXPECT_EQ(overlays.RingImage().FillAmount(), progress);
    }
}

class OverlayInstructionTest : public ::testing::Test {
protected:
    OverlayInstructionTest() : overlays(BuildOverlays(world.GetWorld())) { world.Step(); }

    Engine::SimulatedTouch& Fingers() { return Engine::Touch::Get().Simulated(); }
    ScenarioInstructionPanel& Panel() { return *overlays.instruction; }
    // The camera and physics answers must agree at every call, so one result can stand for both.
    bool Blocks() {
        const bool camera = Panel().ShouldBlockCameraControls();
        EXPECT_EQ(Panel().ShouldBlockPhysicInteraction(), camera);
        return camera;
    }
    float Alpha() { return Panel().Owner().GetComponent<Engine::CanvasGroup>()->Alpha(); }

    // Must stay declared before the overlays: members are initialised in this order, and the
    // overlays are built from the world.
    Engine::Testing::TestWorld world;
    Overlays overlays;
};

TEST_F(OverlayInstructionTest, BlocksOnlyWhileOpen) {
    EXPECT_FALSE(Panel().IsOpen());
    EXPECT_FALSE(Blocks());

    Panel().SetText("Unscrew <color=#FFD54A>every</color> bolt");
    Panel().Open();
    EXPECT_TRUE(Panel().Owner().ActiveInHierarchy());
    // No step runs after Open, so the alpha has to reach 1 within the call; the scene text starts
    // it at 0.
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(Blocks());
    EXPECT_EQ(overlays.Label().Text(), "Unscrew <color=#FFD54A>every</color> bolt");

    Panel().Close();
    EXPECT_FALSE(Panel().Owner().ActiveInHierarchy());
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(Blocks());
}

TEST_F(OverlayInstructionTest, AnyFingerDownAnywhereDismissesIt) {
    // Opposite corners and the middle of the 1080 × 1920 screen, to show that the finger need not
    // land on the text.
    const glm::vec2 points[] = {{0.0f, 0.0f}, {540.0f, 960.0f}, {1079.0f, 1919.0f}};
    for (const glm::vec2 point : points) {
        Panel().Open();
        int closes = 0;
        Panel().OnClose.Add(Engine::Delegate<>([&closes] { ++closes; }));
        // With no finger down, the panel must stay open over several steps.
        world.Step(3);
        EXPECT_TRUE(Blocks());

        Fingers().Down(0, point);
        world.Step();
        EXPECT_FALSE(Panel().IsOpen()) << point.x;
        EXPECT_FALSE(Blocks());
        EXPECT_FALSE(Panel().Owner().ActiveInHierarchy());
        // Reopened panels listen once: one finger-down, one close.
        EXPECT_EQ(closes, 1) << point.x;
        // Lifted so that the next round starts with a fresh finger-down.
        Fingers().Up(0);
        world.Step();
    }
}

TEST_F(OverlayInstructionTest, AClosedPanelIgnoresFingers) {
    Panel().Open();
    // Closed with no step in between, so a touch listener left behind by Open would show up below.
    // The counter is added after this close and counts later ones only.
    Panel().Close();
    int closes = 0;
    Panel().OnClose.Add(Engine::Delegate<>([&closes] { ++closes; }));
    Fingers().Down(0, {540.0f, 960.0f});
    world.Step();
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(Panel().IsOpen());
}

}  // namespace
}  // namespace Game::UI::Testing
