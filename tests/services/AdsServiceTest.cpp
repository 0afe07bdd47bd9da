/*
 * Checks when an interstitial may first be shown and which placement it is requested with. The
 * fixture installs a recording backend, and the tests drive a level clock through a test world.
 * The waiting test runs two worlds over one data directory to imitate a restart of the game.
 */
#include "services/AdsService.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/sdk/RecordingAdMediation.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TestWorld.h"

using Game::Services::AdsService;

namespace {

class AdsServiceTest : public ::testing::Test {
protected:
    // The mediation takes ownership; `ads` stays a plain pointer for reading the requests until
    // the destructor clears the current backend.
    AdsServiceTest() { Engine::AdMediation::SetCurrent(std::unique_ptr<Engine::AdMediation>(ads)); }
    ~AdsServiceTest() override { Engine::AdMediation::SetCurrent(nullptr); }

    static void StartLevelClock(Engine::Testing::TestWorld& world) {
        world.CreateScene("First");
        world.GetWorld().StartLevelClock();
    }
    // Steps in 1 s frames until the level clock reads `seconds`.
    static void StepTo(Engine::Testing::TestWorld& world, double seconds) {
        // The tolerance keeps a rounding error in the clock from costing an extra frame.
        while (Engine::Time::LevelTime() + 1e-6 < seconds)
            world.Step(1, 1.0f);
    }

    Engine::RecordingAdMediation* ads = new Engine::RecordingAdMediation();
};

TEST_F(AdsServiceTest, WaitingTimeIsCountedOncePerInstallation) {
    std::filesystem::path directory;
    {
        Engine::Testing::TestWorld world;
        // The directory must outlive this world, because the second one reads its preferences; the
        // test removes it at the end.
        world.KeepDataDirectory();
        directory = world.DataDirectory();
        StartLevelClock(world);
        AdsService service;
        StepTo(world, 299.0);
        EXPECT_FALSE(service.CanShowInterstitial());
        EXPECT_FALSE(Engine::Preferences::HasKey(AdsService::InterstitialShowMinPassedKey));
        StepTo(world, 300.0);
        EXPECT_TRUE(service.CanShowInterstitial());
        EXPECT_EQ(Engine::Preferences::GetInt(AdsService::InterstitialShowMinPassedKey), 1);
    }
    {
        // The flag was written without a flush; the clean quit kept it.
        Engine::Testing::TestWorld restarted(directory);
        StartLevelClock(restarted);
        AdsService service;
        // This level clock has barely started, so the answer can only come from the stored flag.
        EXPECT_TRUE(service.CanShowInterstitial());
    }
    std::filesystem::remove_all(directory);
}

TEST_F(AdsServiceTest, InterstitialUsesTheDefaultPlacement) {
    Engine::Testing::TestWorld world;
    AdsService service;
    service.ShowInterstitial();
    EXPECT_EQ(ads->Requests(), (std::vector<Engine::AdRequest>{{Engine::AdKind::Interstitial, "default"}}));
}

}  // namespace
