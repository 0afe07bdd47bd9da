#include "services/Haptics.h"

#include <gtest/gtest.h>

#include "core/saves/Prefs.h"
#include "engine/core/Time.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TestWorld.h"
#include "testing/GameTestWorld.h"

using Game::Services::HapticKind;
using Game::Services::Haptics;

namespace {

class HapticsTest : public ::testing::Test {
protected:
    HapticsTest() {
        // Ownership passes to the haptics device holder, and `device` remains a plain pointer for
        // reading what was played. Member initialisers run before this body, so the recorder
        // already exists here.
        Engine::HapticsDevice::SetCurrent(std::unique_ptr<Engine::HapticsDevice>(device));
        world.CreateScene("First");
        world.GetWorld().StartLevelClock();
    }
    ~HapticsTest() override { Engine::HapticsDevice::SetCurrent(nullptr); }

    // Steps until the level clock reads `seconds` (frames of 1/20 s).
    void StepTo(double seconds) {
        while (Engine::Time::LevelTime() + 1e-6 < seconds)
            world.Step(1, 0.05f);
    }

    Engine::Testing::TestWorld world;
    Engine::RecordingHapticsDevice* device = new Engine::RecordingHapticsDevice();
    Haptics haptics;
};

TEST_F(HapticsTest, EachKindPlaysItsDeviceFeedback) {
    const std::pair<HapticKind, Engine::HapticFeedback> kinds[] = {
        {HapticKind::Selection, Engine::HapticFeedback::Selection},
        {HapticKind::Success, Engine::HapticFeedback::Success},
        {HapticKind::Warning, Engine::HapticFeedback::Warning},
        {HapticKind::Failure, Engine::HapticFeedback::Failure},
        {HapticKind::LightImpact, Engine::HapticFeedback::LightImpact},
        {HapticKind::MediumImpact, Engine::HapticFeedback::MediumImpact},
        {HapticKind::HeavyImpact, Engine::HapticFeedback::HeavyImpact},
    };
    // Starts past the first 0.4 s, in which cues are dropped, and then moves on by 0.5 s, so the
    // cool-down never swallows a kind.
    double at = 1.0;
    for (auto [kind, feedback] : kinds) {
        StepTo(at);
        haptics.PlayHaptic(kind);
        ASSERT_FALSE(device->Played().empty());
        EXPECT_EQ(device->Played().back(), feedback);
        at += 0.5;
    }
    // Equal sizes show that no kind played more than one feedback.
    EXPECT_EQ(device->Played().size(), std::size(kinds));
}

// Cues at the listed level-clock moments; those within 0.4 s of the last one played are dropped.
TEST_F(HapticsTest, CoolDownDropsCuesUpToAndIncludingPointFourSeconds) {
    // Loading counts like a cue at 0, so 0.2 and 0.4 are dropped and 0.45 plays. In the last case
    // 3.35 is dropped, and 3.45 plays because it is 0.45 s after the cue at 3.0; measured from the
    // dropped one it would be only 0.1 s.
    struct Case {
        const char* what;
        std::vector<double> moments;
        std::vector<bool> played;
    } cases[] = {
        {"first 0.4 s after loading", {0.2, 0.4, 0.45}, {false, false, true}},
        {"0.3 apart, then 0.5 after the first", {1.0, 1.3, 1.5}, {true, false, true}},
        {"exactly 0.4 after the last", {2.0, 2.4}, {true, false}},
        {"dropped cues do not extend the wait", {3.0, 3.35, 3.45}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Testing::TestWorld fresh;
        fresh.CreateScene("First");
        fresh.GetWorld().StartLevelClock();
        // Replaces the device installed by the fixture, so `device` must not be used from here on;
        // `recorder` refers to the new one.
        Engine::HapticsDevice::SetCurrent(std::make_unique<Engine::RecordingHapticsDevice>());
        auto& recorder = static_cast<Engine::RecordingHapticsDevice&>(Engine::HapticsDevice::Current());
        Haptics service;
        for (std::size_t i = 0; i < c.moments.size(); ++i) {
            while (Engine::Time::LevelTime() + 1e-6 < c.moments[i])
                fresh.Step(1, 0.05f);
            // Comparing sizes around the call tells whether this one cue played, whatever came
            // before it.
            const std::size_t before = recorder.Played().size();
            service.PlayHaptic(HapticKind::LightImpact);
            EXPECT_EQ(recorder.Played().size() > before, c.played[i]) << "cue at " << c.moments[i];
        }
    }
}

TEST_F(HapticsTest, VibrationOffPlaysNothingAndKeepsTheLastTime) {
    StepTo(1.0);
    haptics.PlayHaptic(HapticKind::Success);
    const double last = haptics.LastTimeHaptic();
    CoreTemplate::Scripts::Prefs::SetVibration(false);
    // One second after the first cue, so the cool-down is over and only the preference can silence
    // the next one.
    StepTo(2.0);
    haptics.PlayHaptic(HapticKind::Success);
    EXPECT_EQ(device->Played().size(), 1u);
    EXPECT_EQ(haptics.LastTimeHaptic(), last);

    // The clock hasn't moved since the silenced cue. The next one still plays, since the wait runs
    // from the cue at 1.0, and the changed preference is picked up by the existing service.
    Engine::Preferences::SetInt("Vibration", 1);
    haptics.PlayHaptic(HapticKind::Success);
    EXPECT_EQ(device->Played().size(), 2u);
}

// Tests that count cues switch the cool-down off; the next game test world has it on again.
TEST(HapticsCoolDownSwitch, OffEveryCuePlaysAndTheNextGameTestWorldTurnsItBackOn) {
    struct Case {
        const char* what;
        bool switchedOff;
        std::vector<double> moments;
        std::vector<bool> played;
    } cases[] = {
        {"switched off", true, {0.0, 0.05, 0.1, 0.4}, {true, true, true, true}},
        {"a later world", false, {0.2, 0.45, 0.5}, {false, true, false}},
    };
    // The order of the cases matters: the second has to follow the one that switched the cool-down
    // off, to show that the switch ends with its world. There 0.2 is within 0.4 s of loading, 0.45
    // plays, and 0.5 comes only 0.05 s later.
    for (const Case& c : cases) {
        Game::Testing::GameTestWorld world;
        if (c.switchedOff)
            world.DisableHapticsCoolDown();
        world.CreateScene("First");
        world.GetWorld().StartLevelClock();
        Engine::HapticsDevice::SetCurrent(std::make_unique<Engine::RecordingHapticsDevice>());
        auto& recorder = static_cast<Engine::RecordingHapticsDevice&>(Engine::HapticsDevice::Current());
        Haptics service;
        for (std::size_t i = 0; i < c.moments.size(); ++i) {
            while (Engine::Time::LevelTime() + 1e-6 < c.moments[i])
                world.Step(1, 0.05f);
            const std::size_t before = recorder.Played().size();
            service.PlayHaptic(HapticKind::LightImpact);
            EXPECT_EQ(recorder.Played().size() > before, c.played[i])
                << c.what << ": cue at " << c.moments[i];
        }
        // There is no fixture here to remove the device, so each pass does it itself.
        Engine::HapticsDevice::SetCurrent(nullptr);
    }
}

}  // namespace
