#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/testing/TestWorld.h"
#include "game/interaction/OrbitRig.h"

namespace Game::Interaction::Testing {
namespace {

// A frame this long makes the smoothing reach the asked-for turn in one frame (0.25 s × 4 = 1).
constexpr float WholeStep = 0.25f;

class CameraControllerTest : public ::testing::Test {
protected:
    CameraControllerTest() : rig(BuildOrbitRig(world)) { world.Step(); }

    Engine::SimulatedTouch& Fingers() { return Engine::Touch::Get().Simulated(); }

    Engine::Testing::TestWorld world;
    OrbitRig rig;
};

TEST_F(CameraControllerTest, ASwipeAsksForAtMostTenDegreesAFrame) {
    struct Case {
        glm::vec2 move;  // scaled pixels in one frame (the headless screen is 1920 tall: 1 px = 1 scaled px)
        float yaw;       // degrees turned
        float pitch;     // pitch afterwards, from 30
    } cases[] = {
        {{30.0f, 0.0f}, 10.0f, 30.0f},
        {{6.0f, 8.0f}, 6.0f, 22.0f},     // length 10: taken as it is; up tilts towards lower angles
        {{24.0f, -18.0f}, 8.0f, 36.0f},  // length 30: cut to 10 along the same direction
        {{0.0f, -30.0f}, 0.0f, 40.0f},
        {{-12.0f, -16.0f}, -6.0f, 38.0f},
    };
    const glm::vec2 start{540.0f, 960.0f};
    for (const Case& c : cases) {
        Fingers().Down(0, start);
        world.Step(1, WholeStep);  // a still finger asks for nothing: the glide is at rest
        rig.yaw->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
        rig.pitch->SetLocalEulerAngles({30.0f, 0.0f, 0.0f});

        Fingers().Move(0, start + c.move);
        world.Step(1, WholeStep);
        EXPECT_NEAR(rig.YawDegrees(), c.yaw, 1e-3f) << c.move.x << ", " << c.move.y;
        EXPECT_NEAR(rig.PitchDegrees(), c.pitch, 1e-3f) << c.move.x << ", " << c.move.y;
        // The pitch pivot is left as a pure turn about its local X axis.
        EXPECT_NEAR(rig.pitch->LocalEulerAngles().y, 0.0f, 1e-3f);
        EXPECT_NEAR(rig.pitch->LocalEulerAngles().z, 0.0f, 1e-3f);

        Fingers().Up(0);
        world.Step(1, WholeStep);
    }
}

TEST_F(CameraControllerTest, TheTurnGlidesToAStopAfterTheLift) {
    Fingers().Down(0, {540.0f, 960.0f});
    world.Step(1, WholeStep);
    Fingers().Move(0, {570.0f, 960.0f});
    world.Step(1, WholeStep);
    ASSERT_NEAR(rig.controller->AnglesDeltaSmoothed().x, 10.0f, 1e-4f);
    Fingers().Up(0);

    // At 60 frames a second each frame keeps 1 - 4/60 of the previous frame's turn.
    std::vector<float> turns;
    float previous = rig.YawDegrees();
    for (int frame = 0; frame < 6; ++frame) {
        world.Step();
        turns.push_back(rig.YawDegrees() - previous);
        previous = rig.YawDegrees();
    }
    EXPECT_NEAR(turns[0], 10.0f * (1.0f - 4.0f / 60.0f), 1e-3f);
    for (std::size_t i = 1; i < turns.size(); ++i)
        EXPECT_NEAR(turns[i] / turns[i - 1], 1.0f - 4.0f / 60.0f, 1e-3f) << "frame " << i;

    world.StepSeconds(3.0f);
    const float before = rig.YawDegrees();
    world.Step();
    EXPECT_LT(std::abs(rig.YawDegrees() - before), 0.01f);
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
        Fingers().Move(0, {540.0f, 960.0f - 10.0f * static_cast<float>(frame)});
        world.Step(1, WholeStep);
    }
    EXPECT_NEAR(rig.PitchDegrees(), 70.0f, 1e-3f);
}

}  // namespace
}  // namespace Game::Interaction::Testing
