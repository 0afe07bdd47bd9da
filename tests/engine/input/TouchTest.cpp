/*
 * Tests how raw finger reports become events, finger records, gestures and rays. Reports made
 * through Simulated() wait until the next step, which applies them and fires the events; the tests
 * then compare the recorder's lines and read the positions, deltas and flags in the finger lists.
 * Most tests run in a TestWorld, while the scaling tests build an application with a chosen screen
 * size. Recorders are declared after the world or application, so they unsubscribe before it is
 * destroyed.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchRecorder.h"
#include "engine/testing/TestWorld.h"

using Engine::Finger;
using Engine::Touch;
using Engine::Testing::TestWorld;
using Engine::Testing::TouchRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Compares each axis within a thousandth of a pixel, since scaled values carry rounding errors;
// what names the failing check in the output.
void ExpectVec(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace

TEST(TouchEvents, DownHeldUpFireInTheirFramesWithTheFingerRecord) {
    TestWorld world;
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);

    touch.Simulated().Down(0, {100, 200});
    EXPECT_TRUE(touch.Fingers().empty()) << "reports wait for the next input phase";
    world.Step();
    // A finger counts as held from its first frame, so the down is followed at once by an update
    // and a gesture.
    EXPECT_THAT(recorder.Take(), ElementsAre("down 0", "update 0", "gesture 1"));
    ASSERT_EQ(touch.Fingers().size(), 1u);
    const Finger& first = touch.Fingers()[0];
    EXPECT_TRUE(first.Down());
    ExpectVec(first.StartScreenPosition(), {100, 200}, "start");
    ExpectVec(first.ScreenDelta(), {0, 0}, "no movement in the touch-down frame");

    touch.Simulated().Move(0, {110, 200});
    // Two moves before one step give a single update. The delta runs from the position of the
    // previous frame, not from the first move: 130 - 100 = 30 and 240 - 200 = 40.
    touch.Simulated().Move(0, {130, 240});
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("update 0", "gesture 1"));
    // Fetched again after the step, so that nothing rests on a reference into the list from the
    // frame before.
    const Finger& moved = touch.Fingers()[0];
    EXPECT_FALSE(moved.Down());
    ExpectVec(moved.StartScreenPosition(), {100, 200}, "start stays");
    ExpectVec(moved.LastScreenPosition(), {100, 200}, "last frame's position");
    ExpectVec(moved.ScreenPosition(), {130, 240}, "the last report of the frame wins");
    ExpectVec(moved.ScreenDelta(), {30, 40}, "delta over the whole frame");
    // Age is 0 in the touch-down frame, so one further step makes it exactly one frame's time.
    EXPECT_NEAR(moved.Age(), TestWorld::DefaultDelta, 1e-6f);

    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("update 0", "gesture 1")) << "held fires while still";
    ExpectVec(touch.Fingers()[0].ScreenDelta(), {0, 0}, "still finger");

    touch.Simulated().Up(0);
    world.Step();
    // No gesture either: the only finger has left, and a gesture needs at least one that is still
    // down.
    EXPECT_THAT(recorder.Take(), ElementsAre("up 0")) << "moved 50 px: no tap, no held in the lift frame";
    EXPECT_TRUE(touch.Fingers().empty());
    ASSERT_EQ(touch.LiftedFingers().size(), 1u);
    EXPECT_TRUE(touch.LiftedFingers()[0].Up());
    // Take() leaves the recorder's finger records in place, so the last one is still that of the
    // up event.
    ExpectVec(recorder.fingers.back().ScreenPosition(), {130, 240}, "lift reports the last position");

    // A lifted finger is listed for its lift frame only; one more step empties the list without
    // firing anything.
    world.Step();
    EXPECT_THAT(recorder.Take(), IsEmpty());
    EXPECT_TRUE(touch.LiftedFingers().empty());
}

TEST(TouchEvents, SeveralFingersKeepTheirIndicesAndOrder) {
    TestWorld world;
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);

    touch.Simulated().Down(0, {100, 100});
    touch.Simulated().Down(1, {300, 100});
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("down 0", "down 1", "update 0", "update 1", "gesture 2"));

    // A lifted index stays taken for the rest of its frame, then is free again.
    touch.Simulated().Up(0);
    touch.Simulated().Down(7, {500, 100});
    world.Step();
    // Within a frame the downs come first, then the updates of the fingers still held, then the
    // lifts with their taps, and the gesture last. Finger 0 lifts after one frame without moving,
    // so it taps; the gesture counts fingers 1 and 7.
    EXPECT_THAT(recorder.Take(), ElementsAre("down 7", "update 1", "update 7", "up 0", "tap 0", "gesture 2"));
    ASSERT_NE(touch.FindFinger(7), nullptr);
    EXPECT_EQ(touch.FindFinger(0), nullptr);

    // A second down for a finger already on the screen only moves it.
    touch.Simulated().Down(1, {320, 100});
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("update 1", "update 7", "gesture 2"));
    ExpectVec(touch.FindFinger(1)->StartScreenPosition(), {300, 100}, "start of the first down");

    touch.Simulated().UpAll();
    world.Step();
    // The lifts run against the order of the updates, 7 before 1, and each tap directly follows
    // its own up. With no finger left there is no gesture.
    EXPECT_THAT(recorder.Take(), ElementsAre("up 7", "tap 7", "up 1", "tap 1"));
}

// A backend or script that reports a position that is no number of pixels must not poison the
// finger: such a down never puts a finger on the screen, such a move leaves it where it was.
TEST(TouchEvents, PositionsThatAreNotFiniteAreDropped) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Each entry spoils one axis and keeps the other valid, so a check of x alone or y alone would
    // let some through. Both signs of infinity are covered.
    const glm::vec2 bad[] = {{nan, 10}, {10, nan}, {inf, 10}, {10, -inf}};
    for (const glm::vec2 position : bad) {
        SCOPED_TRACE(testing::Message() << position.x << ", " << position.y);
        TestWorld world;
        Touch& touch = Touch::Get();
        TouchRecorder recorder(touch);
        touch.Simulated().Down(0, position);
        world.Step();
        EXPECT_THAT(recorder.Take(), IsEmpty()) << "no finger went down";

        touch.Simulated().Down(1, {100, 200});
        world.Step();
        // Throws away the events of the touch-down frame, so that the next comparison sees the
        // move alone.
        recorder.Take();
        touch.Simulated().Move(1, {150, 200});
        // Sent after a good move in the same frame, where the last report would normally win.
        // Dropping it must keep the good one, so the finger ends at 150 with a delta of 150 - 100
        // = 50.
        touch.Simulated().Move(1, position);
        world.Step();
        EXPECT_THAT(recorder.Take(), ElementsAre("update 1", "gesture 1"));
        ExpectVec(touch.FindFinger(1)->ScreenPosition(), {150, 200}, "the last finite report stands");
        ExpectVec(touch.FindFinger(1)->ScreenDelta(), {50, 0}, "a finite delta");
        touch.Simulated().Up(1);
        world.Step();
        // The 50 pixels moved are past the tap distance, so there is an up but no tap.
        EXPECT_THAT(recorder.Take(), ElementsAre("up 1"));
    }
}

TEST(TouchEvents, TapNeedsAShortNearlyStillPress) {
    // At 60 frames per second the default tap time (0.25 s) is 15 frames; the tap distance is
    // 30 scaled pixels, which are screen pixels on the 1920-pixel-tall test screen.
    struct Case {
        const char* name;
        int framesHeld;               // frames between the touch-down frame and the lift frame
        // One entry is reported per frame, starting in the frame after the touch-down; after the
        // last entry the finger rests. The path {40, 0}, {0, 0} ends where it began and still must
        // not tap, so the farthest point of the press counts, not the final one.
        std::vector<glm::vec2> path;  // positions reported over the press, relative to the start
        bool tap;
    } cases[] = {
        {"down and up within one frame", 0, {}, true},
        {"held the whole tap time", 15, {}, true},
        {"held one frame too long", 16, {}, false},
        {"moved just inside the distance", 5, {{29, 0}}, true},
        {"moved just past the distance", 5, {{0, 31}}, false},
        {"strayed past it and came back", 5, {{40, 0}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Touch& touch = Touch::Get();
        TouchRecorder recorder(touch);
        const glm::vec2 start(540, 960);
        touch.Simulated().Down(3, start);
        // With 0 frames held, the down and the up are both reported before the same step, and the
        // press begins and ends in one frame.
        if (c.framesHeld > 0)
            world.Step();
        // The touch-down frame has been stepped already and the lift has its own step below, so
        // the loop runs framesHeld - 1 times. For 15 that is 14 steps, and the lift comes 15
        // frames after the down: 0.25 s, which still taps. For 16 it is about 0.267 s, which does
        // not.
        for (int frame = 1; frame < c.framesHeld; ++frame) {
            const std::size_t step = static_cast<std::size_t>(frame - 1);
            if (step < c.path.size())
                touch.Simulated().Move(3, start + c.path[step]);
            world.Step();
        }
        touch.Simulated().Up(3);
        world.Step();
        const auto events = recorder.Take();
        // A tap is the last event of a lone finger's press, as no gesture follows once the screen
        // is empty.
        const bool tapped = !events.empty() && events.back() == "tap 3";
        EXPECT_EQ(tapped, c.tap) << c.name;
        // The finger record has to agree with the event, for code that reads the lists instead of
        // subscribing.
        EXPECT_EQ(touch.LiftedFingers().at(0).Tap(), c.tap) << c.name;
    }
}

TEST(TouchGestures, PinchRatioAndTwistOfTheFingerList) {
    struct Case {
        const char* name;
        std::vector<glm::vec2> from;
        std::vector<glm::vec2> to;
        // The spread in the previous frame divided by the spread now, so moving apart gives less
        // than 1. Fingers 280 pixels apart are 140 from their centre; at 480 apart they are 240
        // from it, which gives 140 / 240, about 0.583. When either spread is zero there is no
        // usable ratio, and 1 is expected.
        float ratio;
        float twist;  // degrees, counter-clockwise positive
    } cases[] = {
        {"two fingers spreading apart",
         {{400, 960}, {680, 960}},
         {{300, 960}, {780, 960}},
         140.0f / 240.0f,
         0.0f},
        {"two fingers closing in", {{300, 960}, {780, 960}}, {{400, 960}, {680, 960}}, 240.0f / 140.0f, 0.0f},
        {"one finger", {{400, 960}}, {{300, 900}}, 1.0f, 0.0f},
        {"two fingers panning together", {{400, 960}, {680, 960}}, {{450, 1000}, {730, 1000}}, 1.0f, 0.0f},
        {"two fingers starting on one point", {{540, 960}, {540, 960}}, {{500, 960}, {580, 960}}, 1.0f, 0.0f},
        {"two fingers closing onto one point",
         {{500, 960}, {580, 960}},
         {{540, 960}, {540, 960}},
         1.0f,
         0.0f},
        {"three fingers doubling their spread",
         {{500, 900}, {580, 900}, {540, 980}},
         {{460, 860}, {620, 860}, {540, 1020}},
         0.5f,
         0.0f},
        {"two fingers turning a quarter counter-clockwise",
         {{440, 960}, {640, 960}},
         {{540, 860}, {540, 1060}},
         1.0f,
         90.0f},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Touch& touch = Touch::Get();
        TouchRecorder recorder(touch);
        for (std::size_t i = 0; i < c.from.size(); ++i)
            touch.Simulated().Down(static_cast<int>(i), c.from[i]);
        world.Step();
        // In the touch-down frame the last and current positions are equal, so the ratio is 1 for
        // any number of fingers.
        EXPECT_FLOAT_EQ(recorder.lastPinchRatio, 1.0f) << c.name << ": no movement in the touch-down frame";
        for (std::size_t i = 0; i < c.to.size(); ++i)
            touch.Simulated().Move(static_cast<int>(i), c.to[i]);
        world.Step();
        EXPECT_NEAR(recorder.lastPinchRatio, c.ratio, 1e-4f) << c.name;
        // In the quarter-turn case the line from finger 0 to finger 1 goes from (200, 0) to (0,
        // 200). With y pointing up that is +90 degrees, and since the distance stays 200, the
        // ratio stays 1.
        EXPECT_NEAR(recorder.lastTwist, c.twist, 1e-3f) << c.name;
        // The ratio is worked out from the positions held in the finger records, so it can be read
        // at any time until the next step changes them.
        EXPECT_NEAR(Touch::PinchRatio(touch.Fingers()), c.ratio, 1e-4f)
            << c.name << " (read outside the event)";
    }
    EXPECT_FLOAT_EQ(Touch::PinchRatio({}), 1.0f) << "no fingers";
}

TEST(TouchScaling, TheSameShareOfTheScreenReadsTheSameOnEveryScreen) {
    // Three sizes share the 9:16 shape; 720x1600 is narrower, which shows that the factor follows
    // the height and not the width.
    struct Case {
        int width;
        int height;
    } cases[] = {{1080, 1920}, {540, 960}, {1440, 2560}, {720, 1600}};
    for (const Case& c : cases) {
        // A bare application: the screen size is the platform's.
        Engine::Application application(std::make_unique<Engine::HeadlessPlatform>(c.width, c.height));
        Touch& touch = Touch::Get();
        const float w = static_cast<float>(c.width);
        const float h = static_cast<float>(c.height);
        touch.Simulated().Down(0, {0.5f * w, 0.2f * h});
        application.Step(1.0f / 60.0f);
        // A tenth of the screen height up and a twentieth across, in one frame.
        touch.Simulated().Move(0, {0.5f * w + 0.05f * h, 0.3f * h});
        application.Step(1.0f / 60.0f);
        const Finger& finger = touch.Fingers().at(0);
        EXPECT_NEAR(touch.ScalingFactor(), 1920.0f / h, 1e-5f) << c.width << "x" << c.height;
        // On the 1600-pixel-tall screen the factor is 1920 / 1600 = 1.2. The finger moves 0.05 *
        // 1600 = 80 across and 0.1 * 1600 = 160 up, which scale to 96 and 192.
        ExpectVec(finger.ScaledDelta(), {96.0f, 192.0f}, "scaled delta");
        // The swipe is measured from the start of the press; it equals the delta here because the
        // finger has moved in one frame only.
        ExpectVec(finger.SwipeScaledDelta(), {96.0f, 192.0f}, "scaled swipe");
    }
}

TEST(TouchScaling, TapDistanceIsMeasuredInScaledPixels) {
    // 20 screen pixels are 20 scaled pixels on a 1920-pixel-tall screen but 40 on a 960-pixel one.
    struct Case {
        int height;
        bool tap;
    } cases[] = {{1920, true}, {960, false}};
    for (const Case& c : cases) {
        // The width follows from the height at 9:16, giving 1080x1920 and 540x960.
        Engine::Application application(
            std::make_unique<Engine::HeadlessPlatform>(c.height * 9 / 16, c.height));
        Touch& touch = Touch::Get();
        TouchRecorder recorder(touch);
        touch.Simulated().Down(0, {100, 100});
        application.Step(1.0f / 60.0f);
        touch.Simulated().Move(0, {120, 100});
        // Reported in the same frame as the move, so the tap decision has to include a movement
        // that arrives together with the lift.
        touch.Simulated().Up(0);
        application.Step(1.0f / 60.0f);
        EXPECT_EQ(recorder.Take().back() == "tap 0", c.tap) << "screen height " << c.height;
    }
}

namespace {

// A component that follows fingers the way game controllers do: subscribed while enabled.
class FingerDownCounter : public Engine::Component {
public:
    int downs = 0;
    glm::vec2 lastStart{0.0f};

protected:
    // OnDisable must pass the same owner and method as here, since that pair is what identifies
    // the subscription; with another pair the handler would stay behind.
    void OnEnable() override { Touch::Get().OnFingerDown.Add(this, &FingerDownCounter::OnFingerDown); }
    void OnDisable() override { Touch::Get().OnFingerDown.Remove(this, &FingerDownCounter::OnFingerDown); }

private:
    void OnFingerDown(const Finger& finger) {
        ++downs;
        lastStart = finger.StartScreenPosition();
    }
};

}  // namespace

TEST(TouchEvents, ComponentsHearFingersOnlyWhileEnabled) {
    TestWorld world;
    world.CreateScene();
    auto& counter = world.CreateObject("Controller").AddComponent<FingerDownCounter>();
    Touch& touch = Touch::Get();

    // A whole press within one step, so an enabled counter gains exactly one per call.
    auto tap = [&](glm::vec2 at) {
        touch.Simulated().Down(0, at);
        touch.Simulated().Up(0);
        world.Step();
    };
    tap({10, 20});
    EXPECT_EQ(counter.downs, 1);
    ExpectVec(counter.lastStart, {10, 20}, "finger record reaches the component");

    counter.Owner().SetActive(false);
    tap({30, 40});
    EXPECT_EQ(counter.downs, 1) << "inactive object";

    counter.Owner().SetActive(true);
    tap({50, 60});
    EXPECT_EQ(counter.downs, 2);
    // No recorder is used in this test, so the counter is the only subscriber and a second
    // subscription would show as 2.
    EXPECT_EQ(touch.OnFingerDown.Count(), 1u) << "re-enabling does not subscribe twice";

    world.GetWorld().Destroy(counter.Owner());
    // The subscription is checked after a full step, which leaves room for the destruction to be
    // carried out. From here on counter must not be used.
    world.Step();
    EXPECT_EQ(touch.OnFingerDown.Count(), 0u) << "destroyed components unsubscribe on disable";
}

TEST(TouchRays, FingerRaysGoThroughTheScreenRayFunction) {
    TestWorld world;
    Touch& touch = Touch::Get();
    std::vector<std::pair<const Engine::Camera*, glm::vec2>> asked;
    // Puts the asked point into the ray's origin, so the checks below can tell which finger
    // position was passed in.
    touch.SetScreenRayFunction([&](const Engine::Camera* camera, glm::vec2 point) {
        asked.emplace_back(camera, point);
        return Engine::WorldRay{glm::vec3(point, 0.0f), glm::vec3(0, 0, 1)};
    });
    touch.Simulated().Down(0, {100, 200});
    world.Step();
    touch.Simulated().Move(0, {150, 260});
    world.Step();
    const Finger& finger = touch.Fingers().at(0);
    const Engine::WorldRay ray = finger.GetRay();
    const Engine::WorldRay startRay = finger.GetStartRay();
    EXPECT_EQ(ray.origin, glm::vec3(150, 260, 0));
    EXPECT_EQ(startRay.origin, glm::vec3(100, 200, 0));
    // Two rays were requested and two calls were made, although two steps ran with a finger down:
    // rays are worked out on request, not once per frame.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].first, nullptr) << "no camera given: the main camera";
}
