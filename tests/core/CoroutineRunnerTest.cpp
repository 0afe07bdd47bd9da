/*
 * Checks how CoroutineRunner files routines under identifiers and how MonoExtensions delays a
 * call. Test routines write their steps to a shared journal while the world is stepped, so the
 * order and number of entries show which routines ran on and which were stopped. Starting an
 * identifier again replaces its routine, while Reset merely forgets the identifiers.
 */
#include "core/CoroutineRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MonoExtensions.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/testing/TestWorld.h"

namespace CoreTests {
using CoreTemplate::Scripts::CoroutineRunner;
using CoreTemplate::Scripts::MonoExtensions;
using Engine::Testing::TestWorld;

/// A routine that writes "<name>:<step>" to a journal, waiting `wait` game seconds between steps.
Engine::Routine Steps(std::string name, std::vector<std::string>& journal, float wait, int steps = 2) {
    // The name is taken by value because the routine lives on after the call returns; the journal
    // is a reference and must outlive the routine. There is no wait after the last step, so with
    // one step the routine ends without suspending.
    for (int step = 0; step < steps; ++step) {
        journal.push_back(name + ":" + std::to_string(step));
        if (step + 1 < steps)
            co_await Engine::WaitForSeconds{wait};
    }
}

class CoroutineRunnerTest : public ::testing::Test {
protected:
    // The runner is created on demand as a scene object, so a scene is set up first.
    CoroutineRunnerTest() { world.CreateScene("First"); }
    TestWorld world;
    std::vector<std::string> journal;
};

TEST_F(CoroutineRunnerTest, IsCreatedOnDemandAndCanBeNamedByContentFiles) {
    CoroutineRunner& runner = CoroutineRunner::I();
    EXPECT_EQ(runner.Owner().Name(), "CoroutineRunner");

    const Engine::ComponentType* type = Engine::TypeRegistry::Find("CoreTemplate.Scripts.CoroutineRunner");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->shortName, "CoroutineRunner");
    EXPECT_NE(dynamic_cast<CoroutineRunner*>(type->create().get()), nullptr);
}

TEST_F(CoroutineRunnerTest, RestartingAnIdentifierInTheSameFrameStopsTheFirstRoutine) {
    CoroutineRunner& runner = CoroutineRunner::I();
    // The first step runs inside RunCoroutine, before any frame. That is why a:0 is in the journal
    // although the next line stops the routine.
    runner.RunCoroutine("x", Steps("a", journal, 0.1f));
    runner.RunCoroutine("x", Steps("b", journal, 0.1f));
    world.StepSeconds(0.5f);

    EXPECT_EQ(journal, (std::vector<std::string>{"a:0", "b:0", "b:1"})) << "a never reaches its next step";
    EXPECT_TRUE(runner.IsFiled("x")) << "a finished routine stays filed";
    EXPECT_FALSE(runner.IsRunning("x"));
}

TEST_F(CoroutineRunnerTest, EachRestartPostponesTheEndLikeARestartableTimer) {
    CoroutineRunner& runner = CoroutineRunner::I();
    // Three requests 0.5 s apart for a 1 s timer: it fires once, 1 s after the last request.
    for (int request = 0; request < 3; ++request) {
        runner.RunCoroutine("GameSaveDelay", Steps("save", journal, 1.0f));
        world.StepSeconds(0.5f);
    }
    // The requests came at 0, 0.5 and 1.0 s and the clock is now at 1.5 s. The first timer would
    // have fired at 1.0 s had it not been replaced; the last is due at 2.0 s, and the next check
    // is at 2.1 s.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "save:1"), 0);
    world.StepSeconds(0.6f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "save:1"), 1);
}

TEST_F(CoroutineRunnerTest, CancelStopsAWaitingRoutineAndForgetsAFinishedOne) {
    CoroutineRunner& runner = CoroutineRunner::I();
    runner.RunCoroutine("waiting", Steps("w", journal, 1.0f));
    // With a single step this routine is finished at once, yet it stays filed until it is
    // cancelled.
    runner.RunCoroutine("quick", Steps("q", journal, 0.0f, 1));
    world.Step();
    EXPECT_TRUE(runner.IsFiled("quick"));

    runner.CancelCoroutine("quick");
    runner.CancelCoroutine("waiting");
    // Cancelling an identifier that was never filed does nothing.
    runner.CancelCoroutine("never-filed");
    EXPECT_FALSE(runner.IsFiled("quick"));
    EXPECT_FALSE(runner.IsFiled("waiting"));

    world.StepSeconds(2.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"w:0", "q:0"}));
}

TEST_F(CoroutineRunnerTest, ResetForgetsIdentifiersButTheRoutinesRunOn) {
    CoroutineRunner& runner = CoroutineRunner::I();
    runner.RunCoroutine("x", Steps("a", journal, 1.0f));
    runner.Reset();
    EXPECT_FALSE(runner.IsFiled("x"));

    // The identifier is no longer known, so this reaches nothing: a:1 still appears in the
    // journal.
    runner.CancelCoroutine("x");
    runner.RunCoroutine("x", Steps("b", journal, 1.0f));  // does not replace the unfiled one
    world.StepSeconds(1.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:0", "b:0", "a:1", "b:1"}));
}

TEST_F(CoroutineRunnerTest, RoutinesEndWithTheRunnersObject) {
    CoroutineRunner& runner = CoroutineRunner::I();
    // The Ref becomes empty when the runner is destroyed, where a plain reference would dangle.
    const Engine::Ref<CoroutineRunner> old(runner);
    runner.RunCoroutine("x", Steps("a", journal, 1.0f));
    Engine::Destroy(runner.Owner());
    world.StepSeconds(2.0f);
    EXPECT_EQ(journal, std::vector<std::string>{"a:0"});

    // A fresh runner takes over on demand.
    EXPECT_FALSE(old);
    CoroutineRunner& next = CoroutineRunner::I();
    EXPECT_FALSE(next.IsFiled("x"));
}

// Shares the world set up by the base fixture and gives the tests a suite name of their own.
class MonoExtensionsTest : public CoroutineRunnerTest {};

TEST_F(MonoExtensionsTest, InvokeCallsOnceAfterTheDelayUnlessTheComponentStopsFirst) {
    enum class Interruption { None, Deactivate, Destroy, DeactivateAfterDelay };
    struct Case {
        const char* name;
        Interruption interruption;
        int expectedCalls;
    } cases[] = {
        {"left alone", Interruption::None, 1},
        {"deactivated after 1 s", Interruption::Deactivate, 0},
        {"destroyed after 1 s", Interruption::Destroy, 0},
        {"deactivated after the call", Interruption::DeactivateAfterDelay, 1},
    };
    for (const Case& test : cases) {
        Engine::SceneObject& object = world.CreateObject(test.name);
        Engine::Component& component = object.AddComponent<Engine::Component>();
        int calls = 0;
        MonoExtensions::Invoke(
            component, [&] { ++calls; }, 2.0f);
        EXPECT_EQ(calls, 0) << test.name << ": Invoke returns before the call";

        // The call is due at 2.0 s. The interruptions come at 1.0 s, or at 2.1 s for the one after
        // the call, and the count is read at 4.1 s. By then no call is pending that could write to
        // this round's counter after it is gone.
        world.StepSeconds(1.0f);
        EXPECT_EQ(calls, 0) << test.name;
        if (test.interruption == Interruption::Deactivate)
            object.SetActive(false);
        if (test.interruption == Interruption::Destroy)
            Engine::Destroy(object);
        world.StepSeconds(1.1f);
        if (test.interruption == Interruption::DeactivateAfterDelay)
            object.SetActive(false);
        // Activating the object again before the final wait shows that deactivation ended the
        // delay for good instead of pausing it.
        if (test.interruption == Interruption::Deactivate)
            object.SetActive(true);  // not revived
        world.StepSeconds(2.0f);
        EXPECT_EQ(calls, test.expectedCalls) << test.name;
    }
}

TEST_F(MonoExtensionsTest, DelaysCountGameTimeAndZeroMeansTheNextFrame) {
    Engine::Component& component = world.CreateObject("Caller").AddComponent<Engine::Component>();
    int zeroCalls = 0;
    MonoExtensions::Invoke(
        component, [&] { ++zeroCalls; }, 0.0f);
    // A delay of zero still does not call from within Invoke, so callers can rely on their own
    // code finishing first.
    EXPECT_EQ(zeroCalls, 0);
    world.Step();
    EXPECT_EQ(zeroCalls, 1);

    // At half speed a 1 s delay needs about 2 s of frames.
    Engine::Time::SetTimeScale(0.5f);
    int scaledCalls = 0;
    MonoExtensions::Invoke(
        component, [&] { ++scaledCalls; }, 1.0f);
    world.Step(100);  // 1.67 real seconds, 0.83 game seconds
    EXPECT_EQ(scaledCalls, 0);
    // 130 frames make 2.17 real seconds, or 1.08 game seconds, just past the delay.
    world.Step(30);
    EXPECT_EQ(scaledCalls, 1);
    // The time scale is static, so it is set back before the test ends.
    Engine::Time::SetTimeScale(1.0f);
}

}  // namespace CoreTests
