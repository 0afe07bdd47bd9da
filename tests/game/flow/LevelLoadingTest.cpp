// The level loader in the shipped first scene, driving real scene loads of the flow test level:
// what it stores, which build index it loads, its slider phases and its interstitial requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/events/BusRecorder.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/flow/FlowGame.h"
#include "game/scenarios/ScenarioManager.h"
#include "services/AdsService.h"

namespace Game::Flow::Testing {
namespace {

using CoreTemplate::Scripts::ScenarioType;
using CoreTemplate::Scripts::SceneLoadData;
using CoreTemplate::Scripts::SceneLoadEventType;

// Taken from the loader classes, so the tests read and write the same keys as the code they check.
constexpr const char* LevelKey = SceneController::LevelToLoadKey;
constexpr const char* DisplayedKey = GameSceneController::LevelToLoadDisplayedKey;
constexpr const char* InterstitialPassedKey = Game::Services::AdsService::InterstitialShowMinPassedKey;

/// What the loader showed at the end of one frame.
struct Sample {
    double time;  // game seconds since the first scene loaded
    float slider;
    // Tells the phases apart: 0.3 for the timed fill, 0.6 for the unload, 1.0 for the load.
    float target;
    bool panel;
    // -1 while no level is loaded, otherwise its build index.
    std::int32_t level;
};

/// Steps until the load under way has completed, sampling every frame.
std::vector<Sample> SampleLoad(FlowGame& game) {
    std::vector<Sample> samples;
    // Times count from this call, so in the reload test they count from the reload.
    const double start = Engine::Time::GameTime();
    // The frame limit ends the loop even if the load hangs, so callers must check IsLoading()
    // afterwards. With no load under way the result is empty.
    for (int frame = 0; frame < FlowGame::FrameLimit && game.IsLoading(); ++frame) {
        // Sampling follows the step, so the state before the first frame isn't recorded; callers
        // check that themselves.
        game.World().Step();
        samples.push_back({Engine::Time::GameTime() - start, game.Slider().Value(),
                           game.Loader().SliderTargetValue(), game.LoadingPanel().ActiveSelf(),
                           game.LoadedLevel()});
    }
    return samples;
}

/// The shipped first scene with some of its loader's fields replaced.
std::string FirstSceneWith(const nlohmann::json& loaderFields) {
    // Starting from the shipped scene keeps its other objects and settings. If the file can't be
    // read, parse throws.
    std::ifstream in(FlowGame::ShippedContent / "scenes/first.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& object : scene["objects"]) {
        for (auto& component : object["components"]) {
            // update() replaces the given keys whole and keeps the component's other fields, so a
            // new randomLevelsRange must carry both x and y.
            if (component["type"] == "Game.Flow.GameSceneController")
                component["fields"].update(loaderFields);
        }
    }
    return scene.dump();
}

TEST(LevelLoading, FirstRunLoadsLevelOneBehindThePanelWithTheTimedFillFirst) {
    FlowGame game(ShippedBuild());
    // A previous run passed the interstitial wait, yet the first load of a run never shows one.
    Engine::Preferences::SetInt(InterstitialPassedKey, 1);
    game.Start();
    ASSERT_TRUE(game.LoadingPanel().ActiveSelf()) << "the panel is up from the loader's creation";
    EXPECT_EQ(game.Slider().Value(), 0.0f);
    EXPECT_EQ(game.Loader().SliderTargetValue(), SceneController::FakeFillSliderValue);
    EXPECT_EQ(game.LoadedLevel(), -1);

    const std::vector<Sample> samples = SampleLoad(game);
    ASSERT_FALSE(samples.empty());
    ASSERT_FALSE(game.IsLoading()) << "the load did not finish";
    std::size_t loadPhase = samples.size();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (i > 0) {
            EXPECT_GE(s.slider, samples[i - 1].slider) << "the slider went back at " << s.time << " s";
        }
        if (s.target == SceneController::LoadedSliderValue && loadPhase == samples.size())
            loadPhase = i;
        if (loadPhase == samples.size()) {
            // The timed phase: 0.3 reached linearly over 0.6 s of game time, nothing loaded yet.
            EXPECT_NEAR(s.slider, 0.3f * std::min(s.time / 0.6, 1.0), 1e-4) << "at " << s.time << " s";
            EXPECT_EQ(s.target, SceneController::FakeFillSliderValue) << "at " << s.time << " s";
            EXPECT_EQ(s.level, -1) << "at " << s.time << " s";
        }
        if (i + 1 < samples.size()) {
            EXPECT_TRUE(s.panel) << "the panel dropped early at " << s.time << " s";
        }
    }
    ASSERT_LT(loadPhase, samples.size()) << "the load phase never began";
    // No unload on the first load: the load starts from exactly 0.3, once 0.6 s have passed.
    EXPECT_EQ(samples[loadPhase].slider, SceneController::FakeFillSliderValue);
    EXPECT_GE(samples[loadPhase].time, 0.6 - 1e-4);
    EXPECT_LT(samples[loadPhase].time, 0.6 + 2.5 / 60.0);

    EXPECT_FALSE(game.LoadingPanel().ActiveSelf());
    EXPECT_EQ(game.Slider().Value(), 1.0f);
    EXPECT_EQ(game.LoadedLevel(), 1);
    EXPECT_EQ(FlowGame::Pref(LevelKey), -1) << "progress is stored when a level is won, not loaded";
    EXPECT_EQ(FlowGame::Pref(DisplayedKey), -1);
    EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), 1) << "the first level reads as level 1";
    EXPECT_FALSE(game.Loader().IsFirstTimeLoad());
    EXPECT_TRUE(game.ads->Requests().empty()) << "no interstitial after the first load of a run";
}

TEST(LevelLoading, LoadNextLevelTakesTheFollowingBuildIndex) {
    struct Case {
        std::int32_t stored;  // "LevelToLoad" before the run
        std::int32_t next;    // loaded and stored after LoadNextLevel
    } cases[] = {{1, 2}, {3, 4}, {8, 9}};
    for (const Case& c : cases) {
        FlowGame game(BuildOf(10));
        Engine::Preferences::SetInt(LevelKey, c.stored);
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded()) << "from " << c.stored;
        ASSERT_EQ(game.LoadedLevel(), c.stored) << "from " << c.stored;

        game.Loader().LoadNextLevel();
        EXPECT_EQ(game.Loader().LevelToLoad(), c.next) << "from " << c.stored;
        ASSERT_TRUE(game.StepUntilLoaded()) << "from " << c.stored;
        EXPECT_EQ(game.LoadedLevel(), c.next) << "from " << c.stored << " (-2: the old level is still there)";
        EXPECT_EQ(FlowGame::Pref(LevelKey), c.next) << "from " << c.stored;
        EXPECT_EQ(FlowGame::Pref(DisplayedKey), 2) << "from " << c.stored << ": the next level reads 2";
        EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), 2) << "from " << c.stored;
    }
}

// The test follows the loader step by step: from level 9 a draw is expected, from any other level
// the next index.
TEST(LevelLoading, PastTheLastLevelLevelsAreDrawnFromTheRangeThenFollowTheBuild) {
    FlowGame game(BuildOf(10));
    Engine::Preferences::SetInt(LevelKey, 9);
    game.Start();
    ASSERT_TRUE(game.StepUntilLoaded());
    std::set<std::int32_t> drawn;
    std::int32_t current = 9;
    // Twelve rounds give at least two draws. In the slowest case round 0 draws level 2, rounds 1
    // to 7 walk from 3 to 9, and round 8 draws again.
    for (int round = 0; round < 12; ++round) {
        game.Loader().LoadNextLevel();
        ASSERT_TRUE(game.StepUntilLoaded()) << "round " << round;
        const std::int32_t loaded = game.LoadedLevel();
        if (current == 9) {
            // Both ends of the range can be drawn. The result is random, so only its bounds can be
            // checked.
            EXPECT_GE(loaded, 2) << "round " << round;
            EXPECT_LE(loaded, 9) << "round " << round;
            drawn.insert(loaded);
        } else {
            EXPECT_EQ(loaded, current + 1) << "round " << round << ": a drawn level goes on with the build";
        }
        EXPECT_EQ(FlowGame::Pref(LevelKey), loaded) << "round " << round;
        EXPECT_EQ(game.Loader().LevelToLoad(), loaded) << "round " << round;
        current = loaded;
    }
    EXPECT_FALSE(drawn.empty()) << "the last level was never passed";
    EXPECT_FALSE(game.World().Logs().Contains(Engine::LogLevel::Warning, "randomLevelsRange"))
        << "the default range fits a build of 10 scenes";
}

// A draw outside the build would leave nothing to load, so the range is narrowed to real levels
// and a warning is logged.
TEST(LevelLoading, ARandomRangeBeyondTheBuildIsFittedToItsLevels) {
    struct Case {
        // Counts the first scene too, so the last level is scenes - 1.
        int scenes;
        std::int32_t x, y;       // randomLevelsRange in the first scene
        // Both ends are included. With 6 scenes the last level is 5, so 2..9 becomes 2..5; with 2
        // scenes only level 1 exists, so both ends become 1.
        std::int32_t low, high;  // what the draws may give
        bool warned;
    } cases[] = {
        {2, 2, 9, 1, 1, true},   // the shipped build: the one level is drawn again
        {6, 2, 9, 2, 5, true},   // the top of the range is cut to the last level
        {10, 0, 3, 1, 3, true},  // the first scene is never drawn
        {10, 2, 9, 2, 9, false},
    };
    for (const Case& c : cases) {
        const std::string label =
            std::to_string(c.scenes) + " scenes, range " + std::to_string(c.x) + ".." + std::to_string(c.y);
        FlowGame game(BuildOf(c.scenes));
        game.Write("scenes/first.json", FirstSceneWith({{"randomLevelsRange", {{"x", c.x}, {"y", c.y}}}}));
        // The run begins on the last level, so the first LoadNextLevel has to draw.
        Engine::Preferences::SetInt(LevelKey, c.scenes - 1);
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded()) << label;
        for (int round = 0; round < 4; ++round) {
            game.Loader().LoadNextLevel();
            ASSERT_TRUE(game.StepUntilLoaded())
                << label << ", round " << round << ": the loading panel stayed up";
            const std::int32_t loaded = game.LoadedLevel();
            EXPECT_GE(loaded, c.low) << label;
            EXPECT_LE(loaded, c.high) << label;
            EXPECT_EQ(FlowGame::Pref(LevelKey), loaded) << label;
            // Back to the last level, so that the next call draws again.
            if (loaded != c.scenes - 1) {
                Engine::Preferences::SetInt(LevelKey, c.scenes - 1);
                break;
            }
        }
        // Compared both ways: a range that fits must stay silent, and one that was changed must be
        // reported.
        EXPECT_EQ(game.World().Logs().Contains(Engine::LogLevel::Warning, "randomLevelsRange"), c.warned)
            << label;
    }
}

TEST(LevelLoading, ReloadSceneUnloadsAndLoadsTheSameLevelAndKeepsTheDisplayedNumber) {
    FlowGame game(BuildOf(10));
    Engine::Preferences::SetInt(LevelKey, 3);
    game.Start();
    ASSERT_TRUE(game.StepUntilLoaded());
    Engine::Ref<Game::Scenarios::ScenarioManager> before(
        game.LevelScene()->Root(0).GetComponentInChildren<Game::Scenarios::ScenarioManager>());
    ASSERT_TRUE(before);
    CoreTests::PayloadBusRecorder<SceneLoadEventType, SceneLoadData> relays{SceneLoadEventType::Load,
                                                                            SceneLoadEventType::Unload};

    game.Loader().ReloadScene();
    const std::vector<Sample> samples = SampleLoad(game);
    ASSERT_FALSE(game.IsLoading());
    EXPECT_EQ(game.LoadedLevel(), 3);
    EXPECT_FALSE(before) << "the old level's objects are gone";
    EXPECT_EQ(FlowGame::Pref(LevelKey), 3);
    EXPECT_EQ(game.Loader().LevelToLoad(), 3);
    EXPECT_EQ(FlowGame::Pref(DisplayedKey), -1) << "a retry stores nothing";
    EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), 1) << "a retry is the same level, with the same number";
    ASSERT_EQ(relays.events.size(), 2u);
    EXPECT_EQ(relays.events[0],
              std::make_pair(SceneLoadEventType::Unload, SceneLoadData(ScenarioType::Default)));
    EXPECT_EQ(relays.events[1].first, SceneLoadEventType::Load);

    // The phases in order, and the load phase begins from exactly 0.6 whenever the unload ended.
    std::vector<float> targets;
    for (const Sample& s : samples) {
        if (targets.empty() || targets.back() != s.target)
            targets.push_back(s.target);
    }
    EXPECT_EQ(targets, (std::vector<float>{0.3f, 0.6f, 1.0f}));
    auto load =
        std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.target == 1.0f; });
    ASSERT_NE(load, samples.end());
    EXPECT_EQ(load->slider, SceneController::UnloadedSliderValue);
}

// Two conditions are crossed here: whether this is the run's first load, and whether the stored
// wait has passed.
TEST(LevelLoading, AnInterstitialFollowsEveryLoadButTheFirstOnceThePacingAllows) {
    struct Case {
        bool waitPassed;  // "InterstitialShowMinPassed" from an earlier run
        // Running totals and not requests per load: 0, 1, 2 means that the reload and the next
        // level add one each.
        std::size_t afterFirst, afterReload, afterNext;
    } cases[] = {{true, 0, 1, 2}, {false, 0, 0, 0}};
    for (const Case& c : cases) {
        FlowGame game(BuildOf(4));
        // Otherwise the key is left unset, and the three short loads aren't enough to earn a
        // request.
        if (c.waitPassed)
            Engine::Preferences::SetInt(InterstitialPassedKey, 1);
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded());
        EXPECT_EQ(game.ads->Requests().size(), c.afterFirst) << "passed " << c.waitPassed;
        game.Loader().ReloadScene();
        ASSERT_TRUE(game.StepUntilLoaded());
        EXPECT_EQ(game.ads->Requests().size(), c.afterReload) << "passed " << c.waitPassed;
        game.Loader().LoadNextLevel();
        ASSERT_TRUE(game.StepUntilLoaded());
        EXPECT_EQ(game.ads->Requests().size(), c.afterNext) << "passed " << c.waitPassed;
        for (const Engine::AdRequest& request : game.ads->Requests())
            EXPECT_EQ(request, (Engine::AdRequest{Engine::AdKind::Interstitial, "default"}));
    }
}

TEST(LevelLoading, TheStartLevelComesFromTheStoreTheCommandLineOrTheScene) {
    struct Case {
        const char* label;
        std::int32_t stored;      // -1: nothing stored
        std::int32_t debugStart;  // -1: none
        std::int32_t loaded;
        std::int32_t displayed;  // the number the HUD shows; nothing displayed is ever stored here
        bool warned;
    } cases[] = {
        {"fresh install", -1, -1, 1, 1, false},
        {"stored level", 5, -1, 5, 1, false},
        {"command line over the store", 5, 3, 3, 3, false},
        {"stored level beyond the build", 12, -1, 1, 1, true},
        {"stored first scene", 0, -1, 1, 1, true},
        {"command line beyond the build", 5, 40, 1, 1, true},
    };
    for (const Case& c : cases) {
        FlowGame game(BuildOf(10));
        if (c.stored >= 0)
            Engine::Preferences::SetInt(LevelKey, c.stored);
        SceneController::SetDebugStartLevel(c.debugStart);
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded()) << c.label << ": the loading panel stayed up";
        EXPECT_EQ(game.LoadedLevel(), c.loaded) << c.label;
        EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), c.displayed) << c.label;
        EXPECT_EQ(FlowGame::Pref(LevelKey), c.stored) << c.label << ": a load stores nothing";
        EXPECT_EQ(game.World().Logs().Contains(Engine::LogLevel::Warning, "is not a level of the build"),
                  c.warned)
            << c.label;
    }
}

TEST(LevelLoading, DeletingTheStoredLevelOnlyAffectsTheNextRun) {
    Engine::Testing::TestWorld folder;  // for a data directory that outlives both runs
    const std::filesystem::path data = folder.DataDirectory() / "data";
    {
        FlowGame game(BuildOf(10), data);
        Engine::Preferences::SetInt(LevelKey, 4);
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded());
        game.Loader().DeletaLevelToLoadSave();
        EXPECT_EQ(FlowGame::Pref(LevelKey), -1) << "the key is deleted at once";
        EXPECT_EQ(game.Loader().LevelToLoad(), 4) << "the run goes on with its level";
        game.Loader().LoadNextLevel();
        ASSERT_TRUE(game.StepUntilLoaded());
        EXPECT_EQ(game.LoadedLevel(), 5);
        game.Loader().DeletaLevelToLoadSave();
    }
    Engine::Preferences::Reload();  // what a restart does
    FlowGame next(BuildOf(10), data);
    next.Start();
    ASSERT_TRUE(next.StepUntilLoaded());
    EXPECT_EQ(next.LoadedLevel(), 1) << "the next run starts from the scene's level";
    EXPECT_EQ(FlowGame::Pref(DisplayedKey), 2) << "the displayed number is kept: one level was passed";
    EXPECT_EQ(next.Loader().LevelToLoadDisplayed(), 2);
}

}  // namespace
}  // namespace Game::Flow::Testing
