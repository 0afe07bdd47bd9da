// The first-launch frame-rate test driven through real frames of a TestWorld: the frame length
// of each step is the frame rate the test measures. Prediction: after the 5 s wait and a 5 s test,
// a first launch switches the engine's quality level by the average and stores "QualityTestDone";
// the second test (and every test of a later launch) only calls Perform() above 25 frames per
// second, and then nothing more is tested.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/RichTextLabel.h"
#include "game/quality/GraphicsQualityManager.h"

namespace Game::Quality {
namespace {

using Engine::QualitySettings;

// The abstract test with its hook counted and its editor fields set from the test.
class CountingQualityManager : public GraphicsQualityManager {
public:
    // Fills the inherited fields that an editor would otherwise set. Call it after AddComponent
    // and before the first frame whose label matters.
    void Configure(Engine::RichTextLabel* label, bool show) {
        fpsText = label;
        showFps = show;
    }
    // Counts calls rather than noting that one happened, so a second Perform() in the same launch
    // would fail the expected 1.
    int performed = 0;

protected:
    void Perform() override { ++performed; }
};

class QualityManagerTest : public ::testing::Test {
protected:
    // One data folder kept across the worlds of a test, as an installation is across runs.
    const std::filesystem::path dataDirectory =
        std::filesystem::temp_directory_path() /
        ("boltfall-quality-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ~QualityManagerTest() override { std::filesystem::remove_all(dataDirectory); }
    void SetUp() override { QualitySettings::Reset(); }
    void TearDown() override { QualitySettings::Reset(); }
};

// Each threshold is tried from both sides: 29.9 gives 0 and 30 gives 1, 39.9 gives 1 and 40 gives
// 2, 54.9 gives 2 and 55 gives 3. The function is static, so no world is needed.
TEST_F(QualityManagerTest, AverageFrameRatePicksTheLevelAndBoundariesSelectTheHigherOne) {
    const struct {
        float fps;
        std::int32_t level;
    } cases[] = {{0.0f, 0},  {29.9f, 0}, {30.0f, 1}, {39.9f, 1},
                 {40.0f, 2}, {54.9f, 2}, {55.0f, 3}, {144.0f, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsQualityManager::QualityLevelForFps(c.fps), c.level)
            << c.fps << " frames per second";
}

// An average of 0 means that none exists yet: the brackets go but the space before them stays. A
// frame time of 0 must read as 0 FPS and not be divided by. A whole average is written without
// decimals, as in "(50)".
TEST_F(QualityManagerTest, LabelShowsTheWholeFrameRateAndTheAverageInBrackets) {
    const struct {
        float deltaTime, average;
        const char* text;
    } cases[] = {
        {1.0f / 60.0f, 58.5f, "60 FPS (58.5)"},
        {1.0f / 60.0f, 0.0f, "60 FPS "},  // before the first test has finished
        {1.0f / 50.0f, 50.0f, "50 FPS (50)"},
        {0.0f, 0.0f, "0 FPS "},  // no frame measured yet
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsQualityManager::FpsLabel(c.deltaTime, c.average), c.text)
            << "delta " << c.deltaTime << ", average " << c.average;
}

// On a first launch the first test runs from about 5 s to 10 s and sets the level, and the second
// follows at once and decides about Perform(). On a later launch the only test decides about
// Perform() and leaves the level at 3.
TEST_F(QualityManagerTest, FirstAndLaterLaunchesRunTheTestAtASteadyFrameRate) {
    const struct {
        const char* what;
        float fps;
        bool firstLaunch;
        std::int32_t level;  // the engine's level afterwards (3 is where it starts)
        int performed;
    } cases[] = {
        {"first launch at 50 fps", 50.0f, true, 2, 1},
        {"first launch at 20 fps", 20.0f, true, 0, 0},
        {"later launch at 20 fps", 20.0f, false, 3, 0},
        {"later launch at 50 fps", 50.0f, false, 3, 1},
    };
    for (const auto& c : cases) {
        // The rows before leave levels 2 and 0 behind, while the later launches expect the
        // starting level 3.
        QualitySettings::Reset();
        // The second row is a first launch again although the first row stored the key, so the
        // rows count on a new world carrying no preferences over.
        Engine::Testing::TestWorld world;
        world.CreateScene();
        // Stored before the component exists, so the manager finds the key however early it looks.
        if (!c.firstLaunch)
            Engine::Preferences::SetInt(GraphicsQualityManager::TestDoneKey, 1);
        auto& manager = world.CreateObject("Quality").AddComponent<CountingQualityManager>();
        const float dt = 1.0f / c.fps;

        // Stops 0.1 s short of the 5 s wait; the next 0.2 s crosses it, to 5.1 s in all.
        world.StepSeconds(4.9f, dt);
        EXPECT_FALSE(manager.IsTesting()) << c.what << ": nothing is measured during the wait";
        world.StepSeconds(0.2f, dt);
        EXPECT_TRUE(manager.IsTesting()) << c.what << ": the test starts 5 s after start";
        // Now 10.2 s in: the first test has ended, and on a first launch the second has been
        // running for about 0.2 s.
        world.StepSeconds(5.1f, dt);
        EXPECT_NEAR(manager.AverageFps(), c.fps, 0.5f) << c.what;
        EXPECT_TRUE(Engine::Preferences::HasKey(GraphicsQualityManager::TestDoneKey)) << c.what;
        EXPECT_EQ(manager.IsTesting(), c.firstLaunch)
            << c.what << ": only the first launch tests again at once";
        // Far longer than the second test needs, so a third one that performed again would show in
        // the count.
        world.StepSeconds(15.0f, dt);
        EXPECT_FALSE(manager.IsTesting()) << c.what << ": finished";
        EXPECT_EQ(QualitySettings::Level(), c.level) << c.what;
        EXPECT_EQ(manager.performed, c.performed) << c.what;
    }
}

TEST_F(QualityManagerTest, TheLevelChosenOnTheFirstLaunchIsStoredAndAForcedLevelIsKept) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    auto& manager = world.CreateObject("Quality").AddComponent<CountingQualityManager>();
    // Long enough for the wait and the first test. 35 lies between the thresholds 30 and 40, which
    // makes level 1.
    world.StepSeconds(10.5f, 1.0f / 35.0f);
    EXPECT_NEAR(manager.AverageFps(), 35.0f, 0.5f);
    EXPECT_EQ(QualitySettings::Level(), 1);
    // The default of -1 is no level, so a missing entry cannot pass for a stored one.
    EXPECT_EQ(Engine::Preferences::GetInt(QualitySettings::PreferenceKey, -1), 1) << "the level persists";
    Engine::Preferences::Reload();
    QualitySettings::Reset();
    // No frame is stepped after this, so the stored level has to be back without waiting for a new
    // test.
    world.CreateObject("Restarted").AddComponent<CountingQualityManager>();
    EXPECT_EQ(QualitySettings::Level(), 1) << "read back from the preferences when the next game starts";

    QualitySettings::Force(3);
    // The stored value stays 1, which shows that neither the forced 3 nor the refused 0 was
    // written.
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::Level(), 3) << "a forced level is not changed by the test";
    EXPECT_EQ(Engine::Preferences::GetInt(QualitySettings::PreferenceKey, -1), 1) << "nor stored";
}

TEST_F(QualityManagerTest, AForcedRunLeavesTheFirstLaunchTestToTheNextOrdinaryRun) {
    // Prediction: a first launch at a forced level measures, stores neither the flag nor a level,
    // tests once only; the next run, not forced, is still a first launch and picks by its average.
    struct Case {
        const char* what;
        std::int32_t forced;  // -1: not forced
        float fps;
        bool flagStored;
        std::int32_t level;  // the level afterwards
    } cases[] = {
        {"forced to 0, 20 fps", 0, 20.0f, false, 0},
        {"forced to 3, 60 fps", 3, 60.0f, false, 3},
        {"then an ordinary run at 35 fps", -1, 35.0f, true, 1},
    };
    for (const Case& c : cases) {
        QualitySettings::Reset();
        if (c.forced >= 0)
            QualitySettings::Force(c.forced);
        Engine::Testing::TestWorld world(dataDirectory);
        world.CreateScene();
        auto& manager = world.CreateObject("Quality").AddComponent<CountingQualityManager>();
        world.StepSeconds(10.5f, 1.0f / c.fps);
        EXPECT_NEAR(manager.AverageFps(), c.fps, 0.5f) << c.what;
        EXPECT_EQ(Engine::Preferences::HasKey(GraphicsQualityManager::TestDoneKey), c.flagStored) << c.what;
        EXPECT_EQ(manager.IsTesting(), c.flagStored)
            << c.what << ": a second test only after a real first one";
        EXPECT_EQ(QualitySettings::Level(), c.level) << c.what;
        EXPECT_EQ(Engine::Preferences::HasKey(QualitySettings::PreferenceKey), c.flagStored)
            << c.what << ": a level is stored only by the real first test";
    }
}

TEST_F(QualityManagerTest, LabelIsHiddenWithoutShowFpsAndFollowsTheFramesWithIt) {
    for (const bool show : {false, true}) {
        const std::string what = show ? "showFps" : "no showFps";
        Engine::Testing::TestWorld world;
        world.CreateScene();
        auto& text = world.CreateObject("FpsText").AddComponent<Engine::RichTextLabel>();
        // A text no label would produce, so a single write by the manager is noticed.
        text.SetText("untouched");
        auto& manager = world.CreateObject("Quality").AddComponent<CountingQualityManager>();
        manager.Configure(&text, show);
        // Still inside the 5 s wait, so there is no average to show.
        world.StepSeconds(3.0f, 1.0f / 50.0f);
        EXPECT_EQ(text.Owner().ActiveSelf(), show) << what << ": the label shows only with showFps";
        EXPECT_EQ(text.Text(), show ? "50 FPS " : "untouched") << what << ": no average before a test ends";
        // At 11 s the first test is over and the brackets appear. Only the start of the text is
        // compared, since the measured average may differ slightly from 50.
        world.StepSeconds(8.0f, 1.0f / 50.0f);
        if (show)
            EXPECT_EQ(text.Text().rfind("50 FPS (", 0), 0u) << what << ": " << text.Text();
        else
            EXPECT_EQ(text.Text(), "untouched") << what << ": the text is never written";
    }
}

}  // namespace
}  // namespace Game::Quality
