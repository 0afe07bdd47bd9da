#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/sdk/AdMediation.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/sdk/LocalAnalytics.h"
#include "engine/sdk/RecordingAdMediation.h"
#include "engine/sdk/RecordingAnalytics.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/sdk/SdlHapticsDevice.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/testing/TestWorld.h"

using namespace StorageTestSupport;

namespace {

class SdkBackendsTest : public ::testing::Test {
protected:
    void TearDown() override {
        Engine::HapticsDevice::SetCurrent(nullptr);
        Engine::AdMediation::SetCurrent(nullptr);
        Engine::Analytics::SetCurrent(nullptr);
    }
};

// Reads the file back independently of the backend. A file that cannot be opened yields an empty
// vector, and a line that is not complete JSON makes parse throw, which fails the calling test.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(SdkBackendsTest, BackendsCanBeReplacedAndRestored) {
    // Ownership goes to the unique_ptr below. The raw pointer is kept only to compare addresses
    // and must not be used once the device is replaced.
    auto* haptics = new Engine::RecordingHapticsDevice();
    Engine::HapticsDevice::SetCurrent(std::unique_ptr<Engine::HapticsDevice>(haptics));
    EXPECT_EQ(&Engine::HapticsDevice::Current(), haptics);
    Engine::HapticsDevice::SetCurrent(nullptr);
    // The pointer form of dynamic_cast gives null for any other type, so this checks which
    // concrete device null restores.
    EXPECT_NE(dynamic_cast<Engine::SdlHapticsDevice*>(&Engine::HapticsDevice::Current()), nullptr);

    Engine::Analytics::SetCurrent(std::make_unique<Engine::RecordingAnalytics>());
    Engine::Analytics::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<Engine::LocalAnalytics*>(&Engine::Analytics::Current()), nullptr);

    Engine::AdMediation::SetCurrent(nullptr);
    EXPECT_NE(dynamic_cast<Engine::LocalAdMediation*>(&Engine::AdMediation::Current()), nullptr);
}

TEST_F(SdkBackendsTest, LocalAnalyticsAppendsOneJsonLinePerEvent) {
    Engine::Testing::TestWorld world;
    Engine::LocalAnalytics analytics;
    struct Case {
        Engine::ProgressionStatus status;
        const char* name;
    } cases[] = {
        {Engine::ProgressionStatus::Start, "LEVEL 1"},
        {Engine::ProgressionStatus::Complete, "LEVEL 1"},
        {Engine::ProgressionStatus::Fail, "LEVEL \"2\"\nsecond line"},
    };
    for (const Case& c : cases)
        analytics.ProgressionEvent(c.status, c.name, 1.5);

    const auto lines = JsonLines(world.DataDirectory() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), std::size(cases)) << "a name with a newline still makes one line";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["event"], "progression");
        EXPECT_EQ(lines[i]["status"], Engine::ToString(cases[i].status));
        EXPECT_EQ(lines[i]["name"], cases[i].name);
    }
    EXPECT_TRUE(
        world.Logs().Contains(Engine::LogLevel::Debug, "Analytics: progression Complete \"LEVEL 1\""));
}

TEST_F(SdkBackendsTest, LocalAnalyticsThatCannotWriteOnlyWarns) {
    Engine::Testing::TestWorld world;
    // The event file's place is taken by a folder.
    std::filesystem::create_directories(world.DataDirectory() / "analytics.jsonl");
    Engine::LocalAnalytics analytics;
    EXPECT_NO_THROW(analytics.ProgressionEvent(Engine::ProgressionStatus::Complete, "LEVEL 3", 1.5));
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "Analytics: could not append"));
}

TEST_F(SdkBackendsTest, LocalRewardedAdvertisementCompletesInALaterFrameWithTheConfiguredOutcome) {
    // The count is the first frame whose elapsed time reaches the delay: with 0.35 s, three frames
    // give 0.3 s and the fourth 0.4 s. A zero delay still waits for one frame.
    struct Case {
        float delay;
        bool outcome;
        int framesBeforeCompletion;  // frames of 0.1 s after the request
    } cases[] = {{0.0f, true, 1}, {0.35f, false, 4}, {1.0f, true, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        Engine::Testing::TestWorld world;
        auto* ads = new Engine::LocalAdMediation();
        Engine::AdMediation::SetCurrent(std::unique_ptr<Engine::AdMediation>(ads));
        ads->SetRewardedDelay(c.delay);
        ads->SetRewardedOutcome(c.outcome);
        // This frame runs before the request, so it does not count towards framesBeforeCompletion.
        world.Step(1, 0.1f);

        std::vector<bool> results;
        Engine::AdMediation::Current().ShowRewarded("default",
                                                    [&](bool rewarded) { results.push_back(rewarded); });
        EXPECT_TRUE(results.empty()) << "never inside the request";
        int frames = 0;
        // The cap ends the loop if the completion never arrives; frames is then 100 and the
        // comparison below fails.
        while (results.empty() && frames < 100) {
            world.Step(1, 0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesBeforeCompletion);
        EXPECT_EQ(results, std::vector<bool>{c.outcome});
        world.Step(5, 0.1f);
        EXPECT_EQ(results.size(), 1u) << "each request completes once";
        EXPECT_EQ(ads->Requests(), (std::vector<Engine::AdRequest>{{Engine::AdKind::Rewarded, "default"}}));
    }
}

TEST_F(SdkBackendsTest, LocalAdMediationRecordsInterstitialsAndDropsCompletionsOfAnEndedWorld) {
    bool called = false;
    // Created outside the inner scope so that the backend survives the first world and can be
    // inspected after it ends.
    auto* ads = new Engine::LocalAdMediation();
    Engine::AdMediation::SetCurrent(std::unique_ptr<Engine::AdMediation>(ads));
    {
        Engine::Testing::TestWorld world;
        ads->ShowInterstitial("default");
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Info, "Ads: interstitial \"default\""));
        ads->ShowRewarded("default", [&](bool) { called = true; });
        EXPECT_EQ(ads->PendingCount(), 1u);
    }
    EXPECT_EQ(ads->PendingCount(), 0u);
    Engine::Testing::TestWorld next;
    // Runs 12 simulated seconds in a new world, giving a completion left over from the first one
    // time to show itself.
    next.Step(120, 0.1f);
    EXPECT_FALSE(called);
    // Ending a world clears the pending completions but not the record of requests.
    EXPECT_EQ(ads->Requests().size(), 2u);
    EXPECT_EQ(ads->Requests()[0], (Engine::AdRequest{Engine::AdKind::Interstitial, "default"}));
}

TEST_F(SdkBackendsTest, RecordingAdMediationCompletesOnRequest) {
    Engine::RecordingAdMediation ads;
    // Readiness is only reported: the requests below are still accepted while it is false.
    ads.SetRewardedReady(false);
    EXPECT_FALSE(ads.IsRewardedReady("default"));
    std::vector<bool> results;
    ads.ShowRewarded("default", [&](bool rewarded) { results.push_back(rewarded); });
    ads.ShowRewarded("default", [&](bool rewarded) { results.push_back(rewarded); });
    // Each call finishes one waiting request with the given outcome and returns whether there was
    // one, so the third call after two requests returns false.
    EXPECT_TRUE(ads.CompleteRewarded(true));
    EXPECT_TRUE(ads.CompleteRewarded(false));
    EXPECT_FALSE(ads.CompleteRewarded(true));
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
}

TEST_F(SdkBackendsTest, DesktopHapticsWithoutAControllerLogsEachKind) {
    Engine::Testing::TestWorld world;
    Engine::SdlHapticsDevice device;
    // The log lines checked below are expected only when there is no controller to rumble.
    if (device.HasController())
        GTEST_SKIP() << "a game controller is attached";
    // Listed by hand, so a new kind is not covered until it is added here.
    const Engine::HapticFeedback kinds[] = {
        Engine::HapticFeedback::Selection,   Engine::HapticFeedback::Success,
        Engine::HapticFeedback::Warning,     Engine::HapticFeedback::Failure,
        Engine::HapticFeedback::LightImpact, Engine::HapticFeedback::MediumImpact,
        Engine::HapticFeedback::HeavyImpact,
    };
    for (Engine::HapticFeedback kind : kinds) {
        device.Play(kind);
        EXPECT_EQ(
            world.Logs().Count(Engine::LogLevel::Debug, std::string("Haptics: ") + Engine::ToString(kind)),
            1u);
    }
    // Impacts grow with their name.
    const auto light = Engine::SdlHapticsDevice::RumbleFor(Engine::HapticFeedback::LightImpact);
    const auto medium = Engine::SdlHapticsDevice::RumbleFor(Engine::HapticFeedback::MediumImpact);
    const auto heavy = Engine::SdlHapticsDevice::RumbleFor(Engine::HapticFeedback::HeavyImpact);
    // The comparisons are strict: two impacts of equal low-frequency strength fail.
    EXPECT_LT(light.lowFrequency, medium.lowFrequency);
    EXPECT_LT(medium.lowFrequency, heavy.lowFrequency);
}

}  // namespace
