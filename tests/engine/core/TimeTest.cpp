/*
 * Checks the frame clocks and the number of physics steps they cause, the random number generator
 * and the log capture. Clocks, generator and log are reached without an object and keep their
 * state between calls, so each test first sets its own starting point: a new TestWorld resets the
 * clocks, InitState seeds the generator, and a capture begins with no entries.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Probe.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using ::testing::ElementsAre;
using Testing::TestWorld;

// Counts physics steps and remembers the delta each callback saw.
class StepCounter : public Component {
public:
    int fixedSteps = 0;
    float fixedDelta = 0.0f;
    float updateDelta = 0.0f;
    // Copied during the callback because the flag is false again by the time Step returns.
    bool inFixedStep = false;

protected:
    void FixedUpdate() override {
        ++fixedSteps;
        // Inside a physics step DeltaTime gives the fixed step length, while in Update it gives
        // the scaled frame time. That is why the two are kept apart.
        fixedDelta = Time::DeltaTime();
        inFixedStep = Time::InFixedStep();
    }
    void Update() override { updateDelta = Time::DeltaTime(); }
};

TEST(Time, ClocksAdvanceWithTheFramesAndTheTimeScale) {
    TestWorld world;
    StepCounter& counter = world.CreateObject().AddComponent<StepCounter>();
    EXPECT_EQ(Time::FrameCount(), 0);
    world.Step(5, 0.02f);
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-6);
    EXPECT_NEAR(Time::RealTime(), 0.1, 1e-6);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_EQ(counter.fixedSteps, 5) << "a component made before the frame starts before its physics step";

    Time::SetTimeScale(0.5f);
    // Ten frames of 0.02 s add 0.2 s of real time but only 0.1 s of game time at half scale. This
    // brings the clocks to 0.3 and 0.2 and allows five more physics steps.
    world.Step(10, 0.02f);
    EXPECT_NEAR(Time::GameTime(), 0.2, 1e-6);
    EXPECT_NEAR(Time::RealTime(), 0.3, 1e-6);
    EXPECT_FLOAT_EQ(counter.updateDelta, 0.01f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
    EXPECT_EQ(counter.fixedSteps, 5 + 5) << "half the game time, half the physics steps";
    EXPECT_FLOAT_EQ(counter.fixedDelta, Time::FixedDeltaTime) << "FixedUpdate always sees the step length";
    EXPECT_TRUE(counter.inFixedStep);
    EXPECT_FALSE(Time::InFixedStep());

    Time::SetTimeScale(0.0f);
    world.Step(10, 0.02f);
    EXPECT_NEAR(Time::GameTime(), 0.2, 1e-6) << "paused";
    EXPECT_EQ(counter.fixedSteps, 10);
    Time::SetTimeScale(-3.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "negative scales clamp to a pause";
}

TEST(Time, PhysicsStepsFollowTheAccumulatedGameTime) {
    // Game time left over after a step carries into later frames: 0.05 s is two and a half steps,
    // so 20 such frames still give 50. A frame of 0.5 s would need 25 steps but gets 8, so two of
    // them give 16.
    struct Case {
        float dt;
        int frames;
        int expectedSteps;  // counted after the first frame, which only starts the component
    } cases[] = {
        {1.0f / 60.0f, 60, 50},  // 1 s at 60 Hz: 50 steps
        {0.02f, 50, 50},
        {0.05f, 20, 50},
        {0.5f, 2, 16},  // a long frame runs at most 8 steps and drops the rest
    };
    for (const Case& c : cases) {
        TestWorld world;
        StepCounter& counter = world.CreateObject().AddComponent<StepCounter>();
        // A frame of zero length starts the component without adding game time, so the step count
        // begins at 0.
        world.Step(1, 0.0f);
        world.Step(c.frames, c.dt);
        EXPECT_EQ(counter.fixedSteps, c.expectedSteps) << "dt " << c.dt;
    }
}

TEST(Time, TheLevelClockCountsGameSecondsFromItsStart) {
    TestWorld world;
    world.Step(10, 0.1f);
    EXPECT_EQ(Time::LevelTime(), 0.0);
    world.GetWorld().StartLevelClock();
    world.Step(5, 0.1f);
    world.GetWorld().StartLevelClock();  // a second start does not reset it
    Time::SetTimeScale(2.0f);
    world.Step(5, 0.1f);
    // Five frames at normal speed give 0.5 s and five at double speed give 1.0 s. If the second
    // start had reset the clock, only 1.0 would remain.
    EXPECT_NEAR(Time::LevelTime(), 0.5 + 1.0, 1e-5);
}

TEST(Time, ANewWorldStartsTheClocksAfresh) {
    {
        // The inner scope destroys this world before the next one is made, so the scale of 3 and
        // the four frames could only reach the second world through the shared clocks.
        TestWorld world;
        Time::SetTimeScale(3.0f);
        world.Step(4);
    }
    TestWorld world;
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::GameTime(), 0.0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST(Random, ValueCoversZeroToOneWithBothEnds) {
    // Draw positions found by search: with seed 7 the 157783rd value is exactly 0, with seed 75
    // the 128773rd is exactly 1.
    struct Case {
        std::uint32_t seed;
        int draws;
        float extreme;
    } cases[] = {{7u, 157783, 0.0f}, {75u, 128773, 1.0f}};
    // The positions hold only for this exact sequence. A change to the generator, or to how many
    // numbers one Value call uses up, moves them, and they would have to be searched for again.
    for (const Case& c : cases) {
        Random::InitState(c.seed);
        // Starts outside the valid range, so it cannot pass for a drawn value.
        float last = -1.0f;
        for (int i = 0; i < c.draws; ++i) {
            last = Random::Value();
            ASSERT_GE(last, 0.0f);
            ASSERT_LE(last, 1.0f);
        }
        EXPECT_EQ(last, c.extreme) << "seed " << c.seed;
    }
}

TEST(Random, RangesStayInsideTheirBounds) {
    Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The integer range leaves out its upper end, so 3 must never appear, while the float
        // range below may return both of its ends.
        const int value = Random::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
        const float f = Random::Range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2})) << "every value of the range turns up";
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range gives its lower end";
    EXPECT_EQ(Random::Range(4, 1), 4);
    // The width of this range does not fit in an int, so computing it as a signed difference would
    // overflow. The upper end must stay excluded here too.
    const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> values;
        for (int i = 0; i < 20; ++i)
            values.push_back(i % 2 ? Random::Value() : static_cast<float>(Random::Range(0, 1000)));
        return values;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(Log, CapturesRecordEveryLevelWhileTheyLive) {
    LogCapture outer;
    Log::Info("hello");
    {
        LogCapture inner;
        Log::Warning("careful: thin ice");
        Log::Error("broken");
        EXPECT_EQ(inner.Entries().size(), 2u);
        EXPECT_EQ(inner.Count(LogLevel::Error, "broken"), 1u);
        EXPECT_EQ(inner.Count(LogLevel::Warning, "broken"), 0u);
        EXPECT_TRUE(inner.Contains(LogLevel::Warning, "thin"));
        EXPECT_FALSE(inner.Contains(LogLevel::Info, "hello")) << "written before the capture opened";
    }
    Log::Error("after");
    // The outer capture also received the two lines written while the inner one was open: hello,
    // careful, broken, after. ASSERT guards the indexing below.
    ASSERT_EQ(outer.Entries().size(), 4u);
    EXPECT_EQ(outer.Entries()[0].level, LogLevel::Info);
    EXPECT_EQ(outer.Entries()[3].message, "after");
    EXPECT_TRUE(outer.Contains("ice"));
    outer.Clear();
    EXPECT_TRUE(outer.Entries().empty());
}

TEST(Log, TheTestWorldCapturesTheLog) {
    TestWorld world;
    Log::Warning("from a test");
    EXPECT_EQ(world.Logs().Count(LogLevel::Warning, "from a test"), 1u);
}

}  // namespace
}  // namespace Engine::CoreTests
