// Finger positions enter the engine through Touch's reports, from any source (the window, a touch
// script, the autoplayer); whatever a source reports, the finger records stay on the screen or at
// most a couple of screens beyond it, and a camera given a pose that is not finite takes back its
// last good one, so one absurd coordinate cannot blank the 3D view for good.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

using Engine::Touch;
using Engine::Testing::TestWorld;

namespace {

constexpr float Huge = std::numeric_limits<float>::max();
constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NotANumber = std::numeric_limits<float>::quiet_NaN();

// Prediction: each axis of a finite position is clamped to [-2 screens, 3 screens] of its extent;
// positions inside that band are kept exactly. (Reports that are not finite are dropped, as
// TouchEvents tests.)
TEST(FingerBounds, ReportedPositionsAreClampedToAFewScreensAroundTheScreen) {
    TestWorld world;
    Touch& touch = Touch::Get();
    const float w = static_cast<float>(Engine::Application::Current().GetPlatform().Width());
    const float h = static_cast<float>(Engine::Application::Current().GetPlatform().Height());
    struct Case {
        const char* label;
        glm::vec2 reported;
        glm::vec2 expected;
    } cases[] = {
        {"on screen", {100, 200}, {100, 200}},
        {"a screen beyond", {-w, 2 * h}, {-w, 2 * h}},
        {"the float maximum", {Huge, -Huge}, {3 * w, -2 * h}},
        {"far off one side", {-1e30f, 1e30f}, {-2 * w, 3 * h}},
    };
    for (const Case& c : cases) {
        touch.Simulated().Down(0, {10, 10});
        world.Step();
        touch.Simulated().Move(0, c.reported);
        world.Step();
        ASSERT_EQ(touch.Fingers().size(), 1u) << c.label;
        const glm::vec2 moved = touch.Fingers()[0].ScreenPosition();
        EXPECT_EQ(moved, c.expected) << c.label << ": moved to " << moved.x << ", " << moved.y;
        touch.Simulated().Up(0);
        world.Step();
        touch.Simulated().Down(1, c.reported);
        world.Step();
        ASSERT_EQ(touch.Fingers().size(), 1u) << c.label;
        EXPECT_EQ(touch.Fingers()[0].StartScreenPosition(), c.expected) << c.label << ": put down";
        touch.Simulated().Up(1);
        world.Step();
    }
}

// Prediction: a non-finite position or rotation is replaced by the last finite pose by the end of
// the frame, and logged; a finite pose is left as it is.
TEST(FingerBounds, ACameraGivenANonFinitePoseTakesBackItsLastGoodOne) {
    TestWorld world;
    Engine::SceneObject& object = world.CreateObject("Camera");
    Engine::Camera& camera = object.AddComponent<Engine::Camera>();
    object.GetTransform().SetPosition({1, 2, 3});
    world.Step();
    struct Case {
        const char* label;
        glm::vec3 position;
        glm::quat rotation;
    } cases[] = {
        {"position not a number", {NotANumber, 0, 0}, glm::quat(1, 0, 0, 0)},
        {"position infinite", {0, Infinity, 0}, glm::quat(1, 0, 0, 0)},
        {"rotation not a number", {1, 2, 3}, glm::quat(NotANumber, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        object.GetTransform().SetLocalPosition(c.position);
        object.GetTransform().SetLocalRotation(c.rotation);
        EXPECT_FALSE(camera.HasFinitePose()) << c.label;
        world.Step();
        EXPECT_TRUE(camera.HasFinitePose()) << c.label;
        EXPECT_EQ(object.GetTransform().Position(), glm::vec3(1, 2, 3)) << c.label;
    }
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "non-finite pose"));
    object.GetTransform().SetPosition({4, 5, 6});
    world.Step();
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(4, 5, 6)) << "a finite pose is kept";
}

}  // namespace
