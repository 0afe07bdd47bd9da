#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/testing/TestWorld.h"
#include "game/interaction/OrbitRig.h"

namespace Game::Interaction::Testing {
namespace {

// A frame this long lets the glide catch up most of the way in one frame (1 - e^-1 of what is owed).
constexpr float WholeStep = 0.25f;
// The headless screen is 1080 x 1920: a point (a 540th of the shorter side) is 2 pixels.
constexpr float PixelsPerPoint = 2.0f;

class CameraControllerTest : public ::testing::Test {
protected:
    CameraControllerTest() : rig(BuildOrbitRig(world)) { world.Step(); }

    Engine::SimulatedTouch& Fingers() { return Engine::Touch::Get().Simulated(); }

    Engine::Testing::TestWorld world;
    OrbitRig rig;
};

TEST_F(CameraControllerTest, AnOrbitTurnsAFixedAnglePerPointDraggedAtAnySpeedAndFrameRate) {
    // Prediction: once the glide has settled, the view has turned 0.3 degrees per point of finger
    // travel, sideways for the yaw and up or down for the pitch (up towards lower angles), however
    // many frames the drag took and whatever the frame time. The play-test's drags (350, 600 and
    // 250 points) turn 105, 180 and 75 degrees.
    struct Case {
        const char* what;
        glm::vec2 points;  // the whole drag
        int frames;        // frames it takes
        float frameTime;   // seconds
        float yaw;         // degrees turned
        float pitch;       // pitch afterwards, from 30
    } cases[] = {
        {"350 points slowly", {350.0f, 0.0f}, 40, 1.0f / 60.0f, 105.0f, 30.0f},
        {"600 points in a flick", {600.0f, 0.0f}, 4, 1.0f / 60.0f, 180.0f, 30.0f},
        {"250 points at 30 frames a second", {-250.0f, 0.0f}, 10, 1.0f / 30.0f, -75.0f, 30.0f},
        {"100 points at 120 frames a second", {100.0f, 0.0f}, 12, 1.0f / 120.0f, 30.0f, 30.0f},
        {"20 points up", {0.0f, 20.0f}, 5, 1.0f / 60.0f, 0.0f, 24.0f},
        {"30 points down and 40 across", {40.0f, -30.0f}, 6, 1.0f / 60.0f, 12.0f, 39.0f},
    };
    const glm::vec2 start{540.0f, 960.0f};
    for (const Case& c : cases) {
        rig.yaw->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        rig.pitch->SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
        Fingers().Down(0, start);
        world.Step(1, c.frameTime);
        for (int frame = 1; frame <= c.frames; ++frame) {
            const float along = static_cast<float>(frame) / static_cast<float>(c.frames);
            Fingers().Move(0, start + c.points * PixelsPerPoint * along);
            world.Step(1, c.frameTime);
        }
        Fingers().Up(0);
        world.StepSeconds(4.0f, c.frameTime);
        EXPECT_NEAR(rig.YawDegrees(), c.yaw, 0.01f) << c.what;
        EXPECT_NEAR(rig.PitchDegrees(), c.pitch, 0.01f) << c.what;
        // The pitch pivot is left as a pure turn about its local X axis.
        EXPECT_NEAR(rig.pitch->LocalEulerAngles().y, 0.0f, 1e-3f) << c.what;
        EXPECT_NEAR(rig.pitch->LocalEulerAngles().z, 0.0f, 1e-3f) << c.what;
        EXPECT_EQ(rig.controller->AnglesDelta(), glm::vec2(0.0f)) << c.what << ": nothing left owed";
    }
}

TEST_F(CameraControllerTest, TheTurnGlidesToAStopAfterTheLift) {
    // Prediction: 20 points in one frame ask for 6 degrees; every frame then turns the share
    // 1 - e^(-4 x frame time) of what is still owed, so at 60 frames a second each frame's turn is
    // e^(-4/60) of the one before, and the whole 6 degrees are turned in the end.
    Fingers().Down(0, {540.0f, 960.0f});
    world.Step();
    Fingers().Move(0, {540.0f + 20.0f * PixelsPerPoint, 960.0f});
    world.Step();
    const float keep = std::exp(-4.0f / 60.0f);
    EXPECT_NEAR(rig.YawDegrees(), 6.0f * (1.0f - keep), 1e-3f);
    Fingers().Up(0);

    std::vector<float> turns;
    float previous = rig.YawDegrees();
    for (int frame = 0; frame < 6; ++frame) {
        world.Step();
        turns.push_back(rig.YawDegrees() - previous);
        previous = rig.YawDegrees();
    }
    for (std::size_t i = 1; i < turns.size(); ++i)
        EXPECT_NEAR(turns[i] / turns[i - 1], keep, 1e-3f) << "frame " << i;

    world.StepSeconds(4.0f);
    EXPECT_NEAR(rig.YawDegrees(), 6.0f, 1e-3f);
    const float before = rig.YawDegrees();
    world.Step();
    EXPECT_EQ(rig.YawDegrees(), before) << "at rest";
}

TEST_F(CameraControllerTest, TwoFingersNeverTurnTheViewButZoomIt) {
    const glm::vec2 centre{540.0f, 960.0f};
    const glm::vec2 left{-1.0f, 0.0f};
    const glm::vec2 right{1.0f, 0.0f};
    Fingers().Down(0, centre + 100.0f * left);
    Fingers().Down(1, centre + 100.0f * right);
    world.Step(1, WholeStep);
    // Both fingers travel 100 px, far beyond what a single finger would need to turn the view.
    Fingers().Move(0, centre + 200.0f * left);
    Fingers().Move(1, centre + 200.0f * right);
    world.Step(1, WholeStep);
    EXPECT_EQ(rig.YawDegrees(), 0.0f);
    EXPECT_EQ(rig.PitchDegrees(), 0.0f);
    // Spreading the fingers to twice their spread halves the field of view.
    EXPECT_NEAR(rig.camera->FieldOfView(), 20.0f, 1e-4f);
    EXPECT_NEAR(rig.controller->Zoom(), 20.0f, 1e-4f);

    Fingers().UpAll();
    world.Step(1, WholeStep);
    world.Step(1, WholeStep);
    EXPECT_EQ(rig.YawDegrees(), 0.0f);
}

TEST(CameraControllerZoom, APinchZoomsWithinTenToNinetyDegrees) {
    struct Case {
        float fieldOfView;  // the level's setting
        float spreadFrom;   // px from the centre, each of two fingers (0: one finger that holds still)
        float spreadTo;
        float expected;
    } cases[] = {
        {40.0f, 100.0f, 200.0f, 20.0f},  // apart: zoom in
        {40.0f, 200.0f, 100.0f, 80.0f},  // together: zoom out
        {40.0f, 100.0f, 800.0f, 10.0f},  // would be 5
        {40.0f, 300.0f, 100.0f, 90.0f},  // would be 120
        {100.0f, 0.0f, 0.0f, 90.0f},     // a lone finger reports a ratio of 1, which still clamps
    };
    for (const Case& c : cases) {
        Engine::Testing::TestWorld world;
        OrbitRig rig = BuildOrbitRig(world, c.fieldOfView);
        world.Step();
        // Until the first gesture the level's setting stands, even outside the limits.
        EXPECT_EQ(rig.camera->FieldOfView(), c.fieldOfView);
        EXPECT_EQ(rig.controller->Zoom(), c.fieldOfView);

        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        const glm::vec2 centre{540.0f, 960.0f};
        if (c.spreadFrom == 0.0f) {
            fingers.Down(0, centre);
            world.Step();
        } else {
            fingers.Down(0, centre - glm::vec2(c.spreadFrom, 0.0f));
            fingers.Down(1, centre + glm::vec2(c.spreadFrom, 0.0f));
            world.Step();
            fingers.Move(0, centre - glm::vec2(c.spreadTo, 0.0f));
            fingers.Move(1, centre + glm::vec2(c.spreadTo, 0.0f));
            world.Step();
        }
        EXPECT_NEAR(rig.camera->FieldOfView(), c.expected, 1e-4f) << c.spreadFrom << " -> " << c.spreadTo;
    }
}

TEST_F(CameraControllerTest, PitchIsHeldBetweenZeroAndSeventyDegrees) {
    struct Case {
        float pushedTo;  // local X angle the pitch pivot reached, degrees in [0, 360)
        float expected;
    } cases[] = {{75.0f, 70.0f}, {355.0f, 0.0f}, {30.0f, 30.0f}, {70.0f, 70.0f}, {200.0f, 0.0f}};
    for (const Case& c : cases) {
        rig.pitch->SetLocalEulerAngles({c.pushedTo, 0.0f, 0.0f});
        world.Step();
        EXPECT_NEAR(rig.PitchDegrees(), c.expected, 1e-3f) << "from " << c.pushedTo;
    }

    // Swiping down keeps tilting until the limit holds it.
    rig.pitch->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
    Fingers().Down(0, {540.0f, 960.0f});
    world.Step(1, WholeStep);
    for (int frame = 1; frame <= 3; ++frame) {
        Fingers().Move(0, {540.0f, 960.0f - 40.0f * static_cast<float>(frame)});
        world.Step(1, WholeStep);
    }
    world.StepSeconds(2.0f);
    EXPECT_NEAR(rig.PitchDegrees(), 70.0f, 1e-3f);
}

}  // namespace
}  // namespace Game::Interaction::Testing
