#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/input/Touch.h"
#include "engine/input/TouchRecorder.h"
#include "engine/input/TouchScript.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/testing/TestWorld.h"

using Engine::Touch;
using Engine::TouchScript;
using Engine::TouchScriptAction;
using Engine::TouchScriptError;
using Engine::TouchScriptPlayer;
using Engine::Testing::TestWorld;
using Engine::Testing::TouchRecorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// The text mixes a blank line, leading spaces, a carriage return before one line end and a last
// line with no line end; none of these may cost or add a step.
TEST(TouchScriptParse, ReadsEveryActionInFileOrder) {
    const TouchScript script = TouchScript::Parse(
        "{\"frame\": 0, \"finger\": 0, \"action\": \"down\", \"x\": 270, \"y\": 480}\n"
        "\n"
        "  {\"frame\": 2, \"finger\": 0, \"action\": \"move\", \"x\": 290.5, \"y\": -3}\r\n"
        "{\"frame\": 2, \"finger\": 1, \"action\": \"down\", \"x\": 10, \"y\": 20}\n"
        "{\"frame\": 5, \"finger\": 0, \"action\": \"up\"}\n"
        "{\"frame\": 6, \"finger\": 1, \"action\": \"up\", \"x\": 30, \"y\": 40}",
        "taps.jsonl");
    const auto& steps = script.Steps();
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].action, TouchScriptAction::Down);
    EXPECT_EQ(steps[0].position, glm::vec2(270, 480));
    EXPECT_EQ(steps[1].line, 3) << "blank lines count";
    EXPECT_EQ(steps[1].action, TouchScriptAction::Move);
    EXPECT_EQ(steps[1].position, glm::vec2(290.5f, -3.0f));
    EXPECT_EQ(steps[2].finger, 1);
    EXPECT_EQ(steps[3].action, TouchScriptAction::Up);
    // An up may leave out its coordinates: the lift on frame 5 has none, while the one on frame 6
    // carries 30, 40.
    EXPECT_FALSE(steps[3].hasPosition);
    EXPECT_TRUE(steps[4].hasPosition);
    EXPECT_EQ(steps[4].frame, 6);
}

TEST(TouchScriptParse, ABadLineIsAnErrorNamingTheFileAndLine) {
    const std::string down0 = "{\"frame\": 1, \"finger\": 0, \"action\": \"down\", \"x\": 1, \"y\": 2}\n";
    struct Case {
        std::string text;
        int line;
        // Part of the expected message, enough to tell which check refused the line. Near
        // neighbours must fail differently: 1e400 overflows a double and is refused as JSON, while
        // 1e39 fits a double but not a float (about 3.4e38 at most) and is refused as "x".
        // Likewise the four nested arrays stay within the depth limit and fail on their type
        // instead.
        const char* problem;
    } cases[] = {
        {down0 + "{\"frame\": 2, \"finger\": 0, \"action\": \"move\", \"x\": 1, \"y\": 2", 2,
         "not valid JSON"},
        {"[1, 2, 3]\n", 1, "one JSON object per line"},
        {"{\"finger\": 0, \"action\": \"down\", \"x\": 1, \"y\": 2}", 1, "missing \"frame\""},
        {"{\"frame\": -1, \"finger\": 0, \"action\": \"down\", \"x\": 1, \"y\": 2}", 1,
         "\"frame\" must be a whole"},
        {"{\"frame\": 1.5, \"finger\": 0, \"action\": \"down\", \"x\": 1, \"y\": 2}", 1,
         "\"frame\" must be a whole"},
        {"{\"frame\": 1, \"action\": \"down\", \"x\": 1, \"y\": 2}", 1, "missing \"finger\""},
        {"{\"frame\": 1, \"finger\": \"0\", \"action\": \"down\", \"x\": 1, \"y\": 2}", 1,
         "\"finger\" must be"},
        {"{\"frame\": 1, \"finger\": 0, \"action\": \"press\", \"x\": 1, \"y\": 2}", 1, "not \"press\""},
        {"{\"frame\": 1, \"finger\": 0, \"x\": 1, \"y\": 2}", 1, "missing \"action\""},
        {"{\"frame\": 1, \"finger\": 0, \"action\": \"down\"}", 1, "missing \"x\" and \"y\" for a down"},
        {"{\"frame\": 1, \"finger\": 0, \"action\": \"down\", \"x\": 1}", 1, "\"x\" given without \"y\""},
        {"{\"frame\": 1, \"finger\": 0, \"action\": \"down\", \"x\": \"1\", \"y\": 2}", 1,
         "\"x\" must be a number"},
        {"{\"frame\": 1, \"finger\": 0, \"acton\": \"down\", \"x\": 1, \"y\": 2}", 1,
         "unknown field \"acton\""},
        {down0 + "{\"frame\": 0, \"finger\": 0, \"action\": \"up\"}", 2,
         "frame 0 comes after frame 1 (line 1)"},
        {down0 + "\n{\"frame\": 3, \"finger\": 0, \"action\": \"down\", \"x\": 1, \"y\": 2}", 3,
         "finger 0 is already down (since line 1)"},
        {"{\"frame\": 1, \"finger\": 4, \"action\": \"move\", \"x\": 1, \"y\": 2}", 1,
         "finger 4 is not down"},
        {down0 + "{\"frame\": 2, \"finger\": 0, \"action\": \"up\"}\n{\"frame\": 3, \"finger\": 0, "
                 "\"action\": \"up\"}",
         3, "finger 0 is not down"},
        // Faults the library reports as errors other than syntax errors, and input no reader walks.
        {"{\"frame\": 1e400, \"finger\": 0, \"action\": \"down\", \"x\": 1, \"y\": 2}", 1,
         "not valid JSON (number overflow"},
        {"{\"frame\": 1, \"finger\": 0, \"action\": \"down\", \"x\": 1e39, \"y\": 2}", 1,
         "\"x\" must be a finite number within the range of a float"},
        {"{\"frame\": 1, \"finger\": 0, \"action\": " + std::string(100000, '[') + std::string(100000, ']') +
             "}",
         1, "not valid JSON (nested deeper than 16 levels)"},
        {"{\"frame\": 1, \"finger\": 0, \"action\": [[[[1, 2]]]], \"x\": 1, \"y\": 2}", 1,
         "\"action\" must be \"down\", \"move\" or \"up\", not array"},
    };
    for (const Case& c : cases) {
        // A script that parses without throwing is reported with ADD_FAILURE, which does not end
        // the test, so the remaining cases still run.
        try {
            TouchScript::Parse(c.text, "level1.jsonl");
            ADD_FAILURE() << "accepted a script with: " << c.problem;
        } catch (const TouchScriptError& error) {
            EXPECT_EQ(error.File(), "level1.jsonl");
            EXPECT_EQ(error.Line(), c.line) << error.what();
            EXPECT_THAT(error.what(), StartsWith("level1.jsonl:" + std::to_string(c.line) + ": "));
            EXPECT_THAT(error.what(), HasSubstr(c.problem));
        }
    }
}

TEST(TouchScriptLoad, AMissingFileIsAnErrorNamingIt) {
    TestWorld world;
    const std::string path = (world.DataDirectory() / "absent.jsonl").string();
    try {
        TouchScript::Load(path);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const TouchScriptError& error) {
        // No line was read, so the line is 0 and the message goes straight from the path to the
        // problem, without a number between.
        EXPECT_EQ(error.Line(), 0);
        EXPECT_EQ(std::string(error.what()), path + ": cannot open the touch script");
    }
}

// A folder opens as a stream on Linux and reads as an empty script: it must be refused, not played.
TEST(TouchScriptLoad, AFolderIsAnErrorNamingIt) {
    TestWorld world;
    const std::string path = world.DataDirectory().string();
    try {
        TouchScript::Load(path);
        ADD_FAILURE() << "loaded a folder as a script";
    } catch (const TouchScriptError& error) {
        EXPECT_EQ(error.Line(), 0);
        EXPECT_EQ(std::string(error.what()), path + ": cannot open the touch script: it is a folder");
    }
}

TEST(TouchScriptPlayback, FeedsTheSimulatedFingersOnTheScriptedFrames) {
    TestWorld world;
    const auto path = world.DataDirectory() / "drag.jsonl";
    {
        // The inner scope closes the stream, so the whole script is on disk before PlayFile reads
        // it.
        std::ofstream file(path);
        file << "{\"frame\": 1, \"finger\": 0, \"action\": \"down\", \"x\": 270, \"y\": 480}\n"
                "{\"frame\": 3, \"finger\": 0, \"action\": \"move\", \"x\": 370, \"y\": 480}\n"
                "{\"frame\": 3, \"finger\": 1, \"action\": \"down\", \"x\": 900, \"y\": 100}\n"
                "{\"frame\": 4, \"finger\": 0, \"action\": \"up\", \"x\": 400, \"y\": 480}\n";
    }
    Touch& touch = Touch::Get();
    TouchRecorder recorder(touch);
    TouchScriptPlayer& player = TouchScriptPlayer::Get();
    player.PlayFile(path);
    EXPECT_TRUE(player.Playing());

    // The first step after PlayFile is script frame 0, so a step written for frame 1 shows up in
    // the second call.
    world.Step();  // frame 0
    EXPECT_THAT(recorder.Take(), IsEmpty());
    world.Step();  // frame 1
    EXPECT_THAT(recorder.Take(), ElementsAre("down 0", "update 0", "gesture 1"));
    world.Step();  // frame 2
    EXPECT_EQ(touch.Fingers().at(0).ScreenPosition(), glm::vec2(270, 480));
    world.Step();  // frame 3
    // The first two lines are left from frame 2, whose events were not taken. In frame 3 the new
    // finger's down comes before the updates, and the gesture then counts both fingers.
    EXPECT_THAT(recorder.Take(),
                ElementsAre("update 0", "gesture 1", "down 1", "update 0", "update 1", "gesture 2"));
    EXPECT_EQ(touch.FindFinger(0)->ScreenDelta(), glm::vec2(100, 0));
    world.Step();  // frame 4
    // Finger 0 gets no update in its lift frame, and the gesture counts only finger 1, which is
    // still down. There is no tap, as finger 0 ended 130 pixels from its start.
    EXPECT_THAT(recorder.Take(), ElementsAre("update 1", "up 0", "gesture 1"));
    // The up carries x = 400 while the last move left the finger at 370, so the position has to be
    // applied before the lift.
    EXPECT_EQ(touch.LiftedFingers().at(0).ScreenPosition(), glm::vec2(400, 480)) << "moves before it lifts";
    // Playback ends with the last step, even though finger 1 was never lifted by the script.
    EXPECT_FALSE(player.Playing());
    EXPECT_EQ(player.StepsPlayed(), 4u);

    // The lift made by Stop is reported in the next step. Finger 1 went down in frame 3 and never
    // moved, so it also counts as a tap.
    player.Stop();
    world.Step();
    EXPECT_THAT(recorder.Take(), ElementsAre("up 1", "tap 1")) << "stopping lifts what the script left down";
}

TEST(TouchScriptPlayback, ABadFileStartsNothing) {
    TestWorld world;
    const auto path = world.DataDirectory() / "bad.jsonl";
    {
        std::ofstream file(path);
        file << "{\"frame\": 0, \"finger\": 0, \"action\": \"down\", \"x\": 1, \"y\": 1}\n"
                "{\"frame\": 1, \"finger\": 0, \"action\": \"wiggle\"}\n";
    }
    TouchScriptPlayer& player = TouchScriptPlayer::Get();
    // The first line is valid by itself; only the second is wrong. The throw must come before
    // anything from the file is played.
    EXPECT_THROW(player.PlayFile(path), TouchScriptError);
    EXPECT_FALSE(player.Playing());
    // Gives a down wrongly queued from the valid first line the chance to appear.
    world.Step();
    EXPECT_TRUE(Touch::Get().Fingers().empty());
}
