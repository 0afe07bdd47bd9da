/*
 * Checks when coroutines started on a component resume, how they end and where their errors go.
 * Small coroutines write lines into a journal, with the frame number where timing matters; a test
 * starts them with StartRoutine, steps a TestWorld and compares the whole journal, so a missing,
 * extra or misplaced resume shows up. The journal is declared before the world and so is destroyed
 * after it, which lets a frame freed along with the world still write its last line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Probe.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::TestWorld;

// Writes "name.~" to the journal when the routine's frame is freed (finished, stopped or not).
struct FrameGuard {
    // Held by reference, so the journal must outlive each coroutine frame that contains a guard.
    Journal& journal;
    std::string name;
    ~FrameGuard() { journal.push_back(name + ".~"); }
};

// Writes one line per frame for `count` frames. Started in frame 1 with a count of 3 it writes
// lines for frames 2, 3 and 4, and then the guard's line. The name is taken by value because the
// coroutine lives on after the caller's temporary string is gone. The guard exists only once the
// body has begun, so a frame freed before that writes nothing.
Routine Frames(Journal& journal, std::string name, int count) {
    FrameGuard guard{journal, name};
    for (int i = 1; i <= count; ++i) {
        co_await NextFrame{};
        journal.push_back(name + "." + std::to_string(Time::FrameCount()));
    }
}

Routine WaitThenNote(Journal& journal, float seconds) {
    co_await WaitForSeconds{seconds};
    journal.push_back("woke at frame " + std::to_string(Time::FrameCount()));
}

// Frame in which a routine that waits `seconds` from frame 0 resumes.
std::int64_t WakeFrame(float seconds, float dt, float timeScale) {
    // Steps until the routine has written its line and returns the current frame, or -1 if 1000
    // frames pass without it. The time scale is set after the world is made, because a new world
    // puts it back to 1.
    Journal journal;
    TestWorld world;
    Time::SetTimeScale(timeScale);
    Idle& host = world.CreateObject().AddComponent<Idle>();
    host.StartRoutine(WaitThenNote(journal, seconds));
    for (int frame = 0; frame < 1000 && journal.empty(); ++frame)
        world.Step(1, dt);
    return journal.empty() ? -1 : Time::FrameCount();
}

TEST(Routine, WaitForSecondsCountsGameTime) {
    struct Case {
        float seconds;
        float dt;
        float timeScale;
        // The first frame whose summed game time reaches the wait. For 0.25 s at 0.1 s per frame
        // the sums are 0.1, 0.2 and 0.3, so frame 3; at scale 0.5 a 0.02 s frame counts as 0.01 s,
        // so one second takes 100 frames.
        std::int64_t frame;
    } cases[] = {
        {1.0f, 0.02f, 1.0f, 50},  // 50 × 0.02f sums a hair under 1.0: still frame 50
        {1.0f, 1.0f / 60.0f, 1.0f, 60}, {0.5f, 0.1f, 1.0f, 5},
        {0.25f, 0.1f, 1.0f, 3},  // not before the time has fully passed
        {1.0f, 0.02f, 0.5f, 100},       {1.0f, 0.02f, 2.0f, 25},
        {0.0f, 0.02f, 1.0f, 1},   // never in the frame it was started
        {5.0f, 0.02f, 0.0f, -1},  // paused game time never wakes it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WakeFrame(c.seconds, c.dt, c.timeScale), c.frame)
            << c.seconds << " s at dt " << c.dt << " and scale " << c.timeScale;
    }
}

TEST(Routine, TestWorldStepSecondsRunsWholeSteps) {
    TestWorld world;
    // 1.0 / 0.02 is 50 steps. 0.02f is not exact, and that error must neither add nor lose a
    // frame.
    world.StepSeconds(1.0f, 0.02f);
    EXPECT_EQ(Time::FrameCount(), 50);
}

TEST(Routine, StartRunsTheFirstStepAtOnceAndNextFrameResumesOncePerFrame) {
    Journal journal;
    TestWorld world;
    Idle& host = world.CreateObject().AddComponent<Idle>();
    world.Step();  // frame 1
    RoutineHandle handle = host.StartRoutine(Frames(journal, "r", 3));
    EXPECT_TRUE(handle);
    EXPECT_TRUE(world.GetWorld().Routines().IsRunning(handle));
    // The first step has already run, but only up to the first wait, which comes before any line
    // is written.
    EXPECT_THAT(journal, IsEmpty());
    // Five steps lead to frame 6 while the routine ends in frame 4, so the last two also show that
    // nothing resumes after the end.
    world.Step(5);
    EXPECT_THAT(journal, ElementsAre("r.2", "r.3", "r.4", "r.~"));
    EXPECT_FALSE(world.GetWorld().Routines().IsRunning(handle));
    EXPECT_EQ(world.GetWorld().Routines().Count(), 0u);
}

TEST(Routine, RoutinesResumeAfterUpdateAndBeforeLateUpdateInStartOrder) {
    Journal journal;
    TestWorld world;
    Probe& probe = world.CreateObject().AddComponent<Probe>(journal, "p");
    probe.SkipFixedUpdate();
    // This frame gets the probe's start callbacks out of the way. Clearing the journal below
    // leaves only the lines of the frame under test.
    world.Step();
    probe.StartRoutine(Frames(journal, "first", 1));
    probe.StartRoutine(Frames(journal, "second", 1));
    journal.clear();
    world.Step();
    EXPECT_THAT(journal,
                ElementsAre("p.Update", "first.2", "first.~", "second.2", "second.~", "p.LateUpdate"));
}

TEST(Routine, WaitUntilResumesInTheFrameTheConditionHolds) {
    Journal journal;
    TestWorld world;
    Idle& host = world.CreateObject().AddComponent<Idle>();
    int counter = 0;
    // The lambda captures nothing and takes what it needs as parameters. Captures live in the
    // lambda object and not in the coroutine frame, so they would be lost if that object went away
    // during a wait; parameters are kept in the frame.
    auto routine = [](Journal& journal, int& counter) -> Routine {
        co_await WaitUntil{[&counter] { return counter >= 3; }};
        journal.push_back("ready at frame " + std::to_string(Time::FrameCount()));
        co_await WaitUntil{[] { return true; }};  // already true: goes on at once
        journal.push_back("straight on at frame " + std::to_string(Time::FrameCount()));
    };
    host.StartRoutine(routine(journal, counter));
    for (int frame = 0; frame < 6; ++frame) {
        // Raised before the step, so the counter equals the number of the frame about to run and
        // the condition first holds in frame 3.
        ++counter;
        world.Step();
    }
    EXPECT_THAT(journal, ElementsAre("ready at frame 3", "straight on at frame 3"));
}

// With zero frames it never suspends, so the awaiting routine goes on in the same frame.
Routine Inner(Journal& journal, int frames) {
    journal.push_back("inner begins at " + std::to_string(Time::FrameCount()));
    for (int i = 0; i < frames; ++i)
        co_await NextFrame{};
    journal.push_back("inner ends at " + std::to_string(Time::FrameCount()));
}

// Started in frame 0, the first inner routine ends in frame 2 and the second begins and ends in
// that same frame. The wait of 0.05 s then needs three frames of 0.02 s (0.02, 0.04, 0.06), which
// gives frame 5.
Routine Outer(Journal& journal) {
    journal.push_back("outer begins");
    co_await Inner(journal, 2);
    journal.push_back("outer after first at " + std::to_string(Time::FrameCount()));
    co_await Inner(journal, 0);
    co_await WaitForSeconds{0.05f};
    journal.push_back("outer ends at " + std::to_string(Time::FrameCount()));
}

TEST(Routine, AwaitingARoutineRunsItToItsEndFirst) {
    Journal journal;
    TestWorld world;
    Idle& host = world.CreateObject().AddComponent<Idle>();
    host.StartRoutine(Outer(journal));
    world.Step(10, 0.02f);
    EXPECT_THAT(journal,
                ElementsAre("outer begins", "inner begins at 0", "inner ends at 2", "outer after first at 2",
                            "inner begins at 2", "inner ends at 2", "outer ends at 5"));
}

TEST(Routine, StoppingEndsTheRoutineAndFreesItsFrame) {
    // The stop comes between frames 2 and 3, so "r.~" stands before "other.3": the frame is freed
    // at once and not at the next resume.
    const std::vector<std::string> atOnce = {"r.1", "other.1", "r.2", "other.2", "r.~", "other.3", "other.~"};
    // Destruction waits for the end of the frame, so the routine runs through that frame.
    const std::vector<std::string> atFrameEnd = {"r.1", "other.1", "r.2",     "other.2",
                                                 "r.3", "other.3", "other.~", "r.~"};
    struct Case {
        const char* name;
        std::function<void(TestWorld&, SceneObject&, Idle&, RoutineHandle)> stop;
        // Kept as a reference so that the loop can tell by address which of the two lists a case
        // uses. With a copy that comparison would never match.
        const std::vector<std::string>& expected;
    } cases[] = {
        {"by handle",
         [](TestWorld&, SceneObject&, Idle& host, RoutineHandle handle) { host.StopRoutine(handle); },
         atOnce},
        {"all of the component",
         [](TestWorld&, SceneObject&, Idle& host, RoutineHandle) { host.StopAllRoutines(); }, atOnce},
        {"object deactivated",
         [](TestWorld&, SceneObject& object, Idle&, RoutineHandle) { object.SetActive(false); }, atOnce},
        {"parent deactivated",
         [](TestWorld&, SceneObject& object, Idle&, RoutineHandle) { object.Parent()->SetActive(false); },
         atOnce},
        {"object destroyed", [](TestWorld&, SceneObject& object, Idle&, RoutineHandle) { Destroy(object); },
         atFrameEnd},
        {"component destroyed", [](TestWorld&, SceneObject&, Idle& host, RoutineHandle) { Destroy(host); },
         atFrameEnd},
    };
    for (const Case& c : cases) {
        Journal journal;
        TestWorld world;
        SceneObject& parent = world.CreateObject("Parent");
        SceneObject& object = world.CreateObject("Object", &parent.GetTransform());
        Idle& host = object.AddComponent<Idle>();
        Idle& other = world.CreateObject("Other").AddComponent<Idle>();
        // A count of 100 is far more than the five frames stepped here, so the routine can end
        // only by being stopped.
        RoutineHandle handle = host.StartRoutine(Frames(journal, "r", 100));
        // Runs on a separate object and must finish its three frames undisturbed in every case.
        other.StartRoutine(Frames(journal, "other", 3));
        world.Step(2);
        c.stop(world, object, host, handle);
        world.Step(3);
        EXPECT_EQ(journal, c.expected) << c.name;
        EXPECT_FALSE(world.GetWorld().Routines().IsRunning(handle)) << c.name;

        // In the two destroy cases the object or its component is gone by now, so only the other
        // cases go on to reactivate and step again.
        if (&c.expected != &atOnce)
            continue;
        // Coming back does not restart anything.
        parent.SetActive(true);
        object.SetActive(true);
        journal.clear();
        world.Step(2);
        EXPECT_THAT(journal, IsEmpty()) << c.name;
    }
}

TEST(Routine, StoppingAnUnknownOrFinishedRoutineDoesNothing) {
    Journal journal;
    TestWorld world;
    Idle& host = world.CreateObject().AddComponent<Idle>();
    RoutineHandle done = host.StartRoutine(Frames(journal, "done", 0));
    EXPECT_THAT(journal, ElementsAre("done.~")) << "a routine with no wait ends inside StartRoutine";
    RoutineHandle running = host.StartRoutine(Frames(journal, "running", 2));
    // Three handles that match no running routine: one already finished, one empty and one with a
    // number not handed out here. The running routine must not be affected by them.
    host.StopRoutine(done);
    host.StopRoutine(RoutineHandle{});
    host.StopRoutine(RoutineHandle{9999});
    world.Step(3);
    EXPECT_THAT(journal, ElementsAre("done.~", "running.1", "running.2", "running.~"));
    EXPECT_FALSE(world.GetWorld().Routines().IsRunning(running));
}

// A routine that stops itself (or turns its own object off) runs on to its next wait and ends there.
Routine StopsItself(Journal& journal, Idle& host, RoutineHandle& self, bool deactivate) {
    FrameGuard guard{journal, "self"};
    co_await NextFrame{};
    journal.push_back("before");
    if (deactivate) {
        host.Owner().SetActive(false);
    } else {
        host.StopRoutine(self);
    }
    // This line must still appear: the frame cannot be freed while its own code is running, so the
    // stop takes effect at the next wait.
    journal.push_back("after");
    co_await NextFrame{};
    journal.push_back("never");
}

TEST(Routine, ARoutineCanStopItselfOrDeactivateItsOwnObject) {
    for (bool deactivate : {false, true}) {
        Journal journal;
        TestWorld world;
        Idle& host = world.CreateObject().AddComponent<Idle>();
        RoutineHandle self;
        self = host.StartRoutine(StopsItself(journal, host, self, deactivate));
        world.Step(4);
        EXPECT_THAT(journal, ElementsAre("before", "after", "self.~")) << "deactivate " << deactivate;
        EXPECT_EQ(world.GetWorld().Routines().Count(), 0u);
    }
}

// With zero frames it throws before its first wait, otherwise in the frame in which the last wait
// ends.
Routine Throws(Journal& journal, int afterFrames) {
    for (int i = 0; i < afterFrames; ++i)
        co_await NextFrame{};
    journal.push_back("throwing");
    throw std::runtime_error("the bolt is stuck");
}

Routine Catches(Journal& journal) {
    try {
        co_await Throws(journal, 1);
    } catch (const std::runtime_error& error) {
        journal.push_back(std::string("caught: ") + error.what());
    }
    // This wait stands after the handler because C++ does not allow co_await inside a catch block.
    co_await NextFrame{};
    journal.push_back("carried on");
}

TEST(Routine, AnErrorEndsTheRoutineWithALogLineAndSparesTheOthers) {
    Journal journal;
    TestWorld world;
    Idle& host = world.CreateObject("Crane").AddComponent<Idle>();
    RoutineHandle failing = host.StartRoutine(Throws(journal, 1));
    host.StartRoutine(Frames(journal, "other", 3));
    world.Step(4);
    // The failing routine was started first and resumes first, so "other.1" after "throwing" shows
    // that the error did not cut short the remaining resumes of that frame.
    EXPECT_THAT(journal, ElementsAre("throwing", "other.1", "other.2", "other.3", "other.~"));
    EXPECT_FALSE(world.GetWorld().Routines().IsRunning(failing));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "the bolt is stuck"));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "'Crane'")) << "the message names the object";

    // Thrown in the first step, inside StartRoutine.
    world.Logs().Clear();
    // The log was cleared just before, otherwise the line from the first failure would satisfy the
    // check below.
    host.StartRoutine(Throws(journal, 0));
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Error, "the bolt is stuck"));
}

TEST(Routine, AnErrorInANestedRoutineReachesTheAwaitingRoutine) {
    Journal journal;
    TestWorld world;
    Idle& host = world.CreateObject().AddComponent<Idle>();
    host.StartRoutine(Catches(journal));
    world.Step(3);
    // The error is thrown and caught in frame 1, and the outer routine carries on in frame 2.
    // Since it was handled, it must not be logged as an error.
    EXPECT_THAT(journal, ElementsAre("throwing", "caught: the bolt is stuck", "carried on"));
    EXPECT_FALSE(world.Logs().Contains(LogLevel::Error, "stuck"));
}

TEST(Routine, StartingOnAnInactiveObjectLogsAndReturnsAnEmptyHandle) {
    Journal journal;
    TestWorld world;
    SceneObject& object = world.CreateObject("Sleeper");
    Idle& host = object.AddComponent<Idle>();
    object.SetActive(false);
    // Calling Frames only creates the coroutine; its body waits for StartRoutine to run it.
    // Because that never happens, no guard is built and not even "r.~" is written.
    RoutineHandle handle = host.StartRoutine(Frames(journal, "r", 1));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(world.Logs().Contains(LogLevel::Warning, "Sleeper"));
    EXPECT_THAT(journal, IsEmpty()) << "the routine never ran (its frame is freed unentered)";
}

Routine Spawner(Journal& journal, Idle& host) {
    co_await NextFrame{};
    // The child runs at once up to its first wait, in the middle of the pass that is resuming its
    // parent. That pass must not resume it again, so its line carries frame 2 and not frame 1.
    host.StartRoutine(Frames(journal, "child", 1));
    journal.push_back("spawned at " + std::to_string(Time::FrameCount()));
}

TEST(Routine, ARoutineStartedByARoutineWaitsForTheNextFrame) {
    Journal journal;
    TestWorld world;
    Idle& host = world.CreateObject().AddComponent<Idle>();
    host.StartRoutine(Spawner(journal, host));
    world.Step(3);
    EXPECT_THAT(journal, ElementsAre("spawned at 1", "child.2", "child.~"));
}

}  // namespace
}  // namespace Engine::CoreTests
