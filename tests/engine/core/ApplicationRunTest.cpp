// The frame loop of Application::Run on a platform and a clock the tests move by hand: a frame
// "costs" what a component adds to the clock in its Update, a present what the platform adds, and
// a wait of the loop moves the clock to where the loop asked to wake up. So pacing, real-time steps
// and the recorded figures are checked exactly, without waiting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

class ManualClock : public FrameClock {
public:
    double Now() override { return now; }
    void SleepUntil(double seconds) override {
        ++sleeps;
        now = std::max(now, seconds);
    }
    double now = 0.0;
    int sleeps = 0;
};

// A window that accepts vertical sync when `claimsVSync`; while it is on, a present takes
// `presentSeconds` of the clock, otherwise none.
class FakeWindow : public Platform {
public:
    FakeWindow(ManualClock& clock, bool shows, bool claimsVSync, double presentSeconds)
        : _clock(clock),
          _shows(shows),
          _claimsVSync(claimsVSync),
          _vSyncOn(claimsVSync),
          _presentSeconds(presentSeconds) {}
    bool PollEvents() override {
        const int poll = polls;
        _paused = poll >= pauseFromPoll && poll < pauseToPoll;
        // A paused window spends a second of the clock in every poll (it waits for events).
        if (_paused)
            _clock.now += 1.0;
        ++polls;
        return closeAfterPolls < 0 || poll < closeAfterPolls;
    }
    bool Paused() const override { return _paused; }
    void Present() override { _clock.now += _vSyncOn ? _presentSeconds : 0.0; }
    bool ShouldRender() const override { return true; }
    bool ShowsWindow() const override { return _shows; }
    bool SetVSyncCount(int count) override {
        _vSyncOn = _claimsVSync && count > 0;
        return _vSyncOn;
    }
    bool VSyncPaces() const override { return _vSyncOn; }
    int RefreshRate() const override { return 60; }

    /// Polls after which the window reports it was closed (negative: never).
    int closeAfterPolls = -1;
    int polls = 0;
    /// The polls from pauseFromPoll up to (not including) pauseToPoll report a paused window.
    int pauseFromPoll = -1;
    int pauseToPoll = -1;

private:
    ManualClock& _clock;
    bool _shows;
    bool _claimsVSync;
    bool _vSyncOn;
    double _presentSeconds;
    bool _paused = false;
};

// Spends `cost(frame)` seconds of the clock in every Update and remembers when each frame began
// and what delta it saw.
class Work : public Component {
public:
    Work(ManualClock& clock, std::function<double(int)> cost) : _clock(clock), _cost(std::move(cost)) {}
    std::vector<double> begins;
    std::vector<float> deltas;
    std::function<void(int)> onFrame;

protected:
    void Update() override {
        const int frame = static_cast<int>(begins.size());
        begins.push_back(_clock.now);
        deltas.push_back(Time::UnscaledDeltaTime());
        _clock.now += _cost(frame);
        if (onFrame)
            onFrame(frame);
    }

private:
    ManualClock& _clock;
    std::function<double(int)> _cost;
};

// An application on a fake window and a manual clock, with one Work component.
struct Rig {
    Rig(bool shows, bool claimsVSync, double presentSeconds, std::function<double(int)> cost) {
        auto clockOwned = std::make_unique<ManualClock>();
        clock = clockOwned.get();
        auto windowOwned = std::make_unique<FakeWindow>(*clock, shows, claimsVSync, presentSeconds);
        window = windowOwned.get();
        application = std::make_unique<Application>(std::move(windowOwned));
        application->SetFrameClock(std::move(clockOwned));
        work = &application->GetWorld().CreateObject("Work").AddComponent<Work>(*clock, std::move(cost));
    }
    // Average seconds between the beginnings of the last `frames` frames.
    double Period(int frames) const {
        const auto& begins = work->begins;
        return (begins.back() - begins[begins.size() - 1 - frames]) / frames;
    }

    ManualClock* clock = nullptr;
    FakeWindow* window = nullptr;
    std::unique_ptr<Application> application;
    Work* work = nullptr;
};

TEST(ApplicationRun, AShownWindowIsHeldToTheTargetRateUnlessTheDisplayPacesIt) {
    constexpr double Frame60 = 1.0 / 60.0;
    struct Case {
        const char* label;
        bool shows;
        bool claimsVSync;
        double presentSeconds;
        double cost;      // seconds of every frame's Update
        int targetRate;   // 0: the default
        double period;    // predicted seconds between frames, once settled
        bool pacesAfter;  // whether vertical sync is still taken to pace at the end
        bool sleeps;      // whether the loop waited at all
    } cases[] = {
        {"window without vsync", true, false, 0.0, 0.005, 0, Frame60, false, true},
        {"window at a 30 Hz target", true, false, 0.0, 0.005, 30, 1.0 / 30.0, false, true},
        {"vsync that waits for the display", true, true, Frame60 - 0.005, 0.005, 0, Frame60, true, false},
        {"vsync accepted but presents return at once", true, true, 0.0, 0.005, 0, Frame60, false, true},
        {"frames slower than the target run back to back", true, false, 0.0, 0.025, 0, 0.025, false, false},
        {"off-screen runs are never held", false, false, 0.0, 0.005, 0, 0.005, false, false},
    };
    for (const Case& c : cases) {
        Rig rig(c.shows, c.claimsVSync, c.presentSeconds, [&](int) { return c.cost; });
        if (c.targetRate > 0)
            rig.application->SetTargetFrameRate(c.targetRate);
        RunSettings run;
        run.frames = 120;
        run.fixedDelta = 1.0f / 60.0f;
        std::string error;
        ASSERT_TRUE(rig.application->Run(run, error)) << c.label << ": " << error;
        ASSERT_EQ(rig.work->begins.size(), 120u) << c.label;
        EXPECT_NEAR(rig.Period(60), c.period, 1e-9) << c.label;
        EXPECT_EQ(rig.application->VSyncPaces(), c.pacesAfter) << c.label;
        EXPECT_EQ(rig.clock->sleeps > 0, c.sleeps) << c.label;
    }
}

TEST(ApplicationRun, TurningVSyncOffHandsPacingToTheTargetRate) {
    constexpr double Frame60 = 1.0 / 60.0;
    Rig rig(true, true, Frame60 - 0.002, [](int) { return 0.002; });
    int sleepsWithVSync = -1;
    rig.work->onFrame = [&](int frame) {
        if (frame == 59) {
            sleepsWithVSync = rig.clock->sleeps;
            rig.application->SetVSyncCount(0);  // as the level loader does
        }
    };
    RunSettings run;
    run.frames = 120;
    std::string error;
    ASSERT_TRUE(rig.application->Run(run, error)) << error;
    EXPECT_FALSE(rig.application->VSyncPaces());
    EXPECT_EQ(sleepsWithVSync, 0) << "while the presents wait the loop does not";
    EXPECT_GT(rig.clock->sleeps, 0) << "once they stop, the loop waits instead";
    EXPECT_NEAR(rig.Period(50), Frame60, 1e-9) << "the same pace after the switch";
}

TEST(ApplicationRun, RealTimeFramesAdvanceByTheClockWithinLimits) {
    // Frame k's delta is the time since frame k - 1 began: the cost of frame k - 1.
    const std::vector<double> costs = {0.010, 0.033, 0.5, 0.0, 0.0002, 0.02};
    Rig rig(false, false, 0.0, [&](int frame) { return costs[static_cast<std::size_t>(frame)]; });
    RunSettings run;
    run.frames = static_cast<std::int64_t>(costs.size());
    std::string error;
    ASSERT_TRUE(rig.application->Run(run, error)) << error;
    const std::vector<float> expected = {Application::MinimumRealDelta,
                                         0.010f,
                                         0.033f,
                                         Application::MaximumRealDelta,
                                         Application::MinimumRealDelta,
                                         Application::MinimumRealDelta};
    ASSERT_EQ(rig.work->deltas.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(rig.work->deltas[i], expected[i], 1e-6f) << "frame " << i;
}

// Prediction: while the window pauses the game (minimised or unfocused) no frame runs, the paused
// polls do not count as frames, and the first frame after the pause starts afresh (the shortest
// delta, as a run's first frame) rather than being handed the seconds spent paused.
TEST(ApplicationRun, APausedWindowRunsNoFramesAndHandsNoPausedTimeToTheNextStep) {
    struct Case {
        const char* label;
        int pauseFrom;
        int pauseTo;
    } cases[] = {
        {"never paused", -1, -1}, {"paused after two frames", 2, 7}, {"paused from the start", 0, 3}};
    for (const Case& c : cases) {
        Rig rig(false, false, 0.0, [](int) { return 0.010; });
        rig.window->pauseFromPoll = c.pauseFrom;
        rig.window->pauseToPoll = c.pauseTo;
        RunSettings run;
        run.frames = 6;
        std::string error;
        ASSERT_TRUE(rig.application->Run(run, error)) << c.label << ": " << error;
        ASSERT_EQ(rig.work->deltas.size(), 6u) << c.label;
        EXPECT_EQ(rig.window->polls, 6 + std::max(0, c.pauseTo - c.pauseFrom)) << c.label;
        for (std::size_t i = 1; i < rig.work->deltas.size(); ++i) {
            // The frame right after a pause starts afresh, as the first frame of a run does.
            const bool resumed = static_cast<int>(i) == c.pauseFrom;
            EXPECT_NEAR(rig.work->deltas[i], resumed ? Application::MinimumRealDelta : 0.010f, 1e-5f)
                << c.label << ", frame " << i;
        }
    }
}

TEST(ApplicationRun, EndsOnQuitOrAClosedWindowAndReportsItsFigures) {
    struct Case {
        const char* label;
        std::int64_t frames;  // asked for
        int quitAfter;        // the frame whose Update asks to quit (-1: none)
        int closeAfterPolls;  // (-1: never)
        std::int64_t ran;     // predicted frames
        int signal = 0;       // raised instead of Quit() by the frame quitAfter (0: none)
    } cases[] = {
        {"a frame count", 40, -1, -1, 40},
        {"quit from a component", -1, 24, -1, 25},
        {"the window closed", -1, -1, 17, 17},
        {"quit before the count is reached", 100, 9, -1, 10},
        {"interrupted (SIGINT)", -1, 12, -1, 13, SIGINT},
        {"terminated (SIGTERM)", 100, 30, -1, 31, SIGTERM},
    };
    for (const Case& c : cases) {
        // Frame k costs k + 1 milliseconds.
        Rig rig(false, false, 0.0, [](int frame) { return (frame + 1) / 1000.0; });
        rig.window->closeAfterPolls = c.closeAfterPolls;
        rig.work->onFrame = [&](int frame) {
            if (frame == c.quitAfter && c.signal != 0)
                std::raise(c.signal);
            else if (frame == c.quitAfter)
                rig.application->Quit();
        };
        Time::SetTimeScale(0.5f);
        RunSettings run;
        run.frames = c.frames;
        run.fixedDelta = 0.02f;
        std::string error;
        ASSERT_TRUE(rig.application->Run(run, error)) << c.label << ": " << error;
        const RunFigures& figures = rig.application->Figures();
        EXPECT_EQ(figures.frames, c.ran) << c.label;
        EXPECT_NEAR(figures.simulatedSeconds, c.ran * 0.01, 1e-6) << c.label << ": half of 0.02 s a frame";
        // Costs 1 .. ran ms: the upper median is the cost of rank ran / 2, i.e. ran / 2 + 1 ms.
        const double median = static_cast<double>(c.ran / 2 + 1);
        EXPECT_NEAR(figures.stepMilliseconds.Median(), median, median * 0.005) << c.label;
        EXPECT_NEAR(figures.stepMilliseconds.Maximum(), static_cast<double>(c.ran), 1e-6) << c.label;
        Time::SetTimeScale(1.0f);
    }
}

TEST(ApplicationRun, WritesItsReportWithTheContributedFigures) {
    Testing::TestWorld scratch;  // for its temporary directory
    const std::filesystem::path file = scratch.DataDirectory() / "report.json";
    Rig rig(false, false, 0.0, [](int) { return 0.004; });
    RunReport::Add(
        "levels",
        [] {
            return nlohmann::json::array({{{"level", 1}}});
        },
        &rig);
    RunSettings run;
    run.frames = 30;
    run.fixedDelta = 1.0f / 60.0f;
    run.report = file.string();
    std::string error;
    ASSERT_TRUE(rig.application->Run(run, error)) << error;
    RunReport::RemoveOwner(&rig);

    std::ifstream in(file);
    const nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_EQ(report["frames"], 30);
    EXPECT_NEAR(report["simulatedSeconds"].get<double>(), 0.5, 1e-5);
    EXPECT_NEAR(report["cpuMillisecondsMedian"].get<double>(), 4.0, 4.0 * 0.005);
    EXPECT_NEAR(report["cpuMillisecondsMax"].get<double>(), 4.0, 1e-6);
    EXPECT_EQ(report["sceneObjects"], 1);
    EXPECT_EQ(report["levels"][0]["level"], 1) << "a contributed figure";

    run.report = (scratch.DataDirectory() / "missing-folder" / "report.json").string();
    EXPECT_FALSE(rig.application->Run(run, error));
    EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace Engine::CoreTests
