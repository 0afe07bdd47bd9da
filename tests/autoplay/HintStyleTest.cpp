// The autoplayer in the hint style plays every shipped level from launch touching only what the
// hint shows: it presses the hint, unscrews the connector the hint points at (orbiting the way the
// arrow says while it is out of reach) and asks again once the level is at rest. Every level must be
// won that way, without a bomb and without an answer that found no winning move: the proof that
// every hint leads to a win.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/Autoplayer.h"
#include "content/ShippedBuildGroups.h"
#include "game/flow/FlowGame.h"

namespace {

using Game::Autoplay::Autoplayer;
using Game::Flow::Testing::FlowGame;

/// Frames (of 1/60 s) one level may take, the load, the menus and the end screen included.
constexpr int FramesPerLevel = 120 * 60;

/// Levels a test plays: the hint style waits for the level to rest before each hint, so under the
/// sanitizers ten levels could outlast a test's time limit.
constexpr std::int32_t LevelsPerTest = 5;

// A group of consecutive levels per test, played after the first scene as the build plays them.
class AutoplayHintStyle : public ::testing::TestWithParam<Testing::ShippedBuild::Group> {};

TEST_P(AutoplayHintStyle, WinsEveryShippedLevelTouchingOnlyWhatTheHintShows) {
    std::vector<std::string> build{Testing::ShippedBuild::Scenes().at(0)};
    for (const std::string& scene : Testing::ShippedBuild::LevelsOf(GetParam()))
        build.push_back(scene);
    ASSERT_GE(build.size(), 2u) << "the build has no level";
    const std::size_t levels = build.size() - 1;
    FlowGame game(build);
    game.Start();
    Engine::World& world = game.World().GetWorld();
    auto& autoplayer =
        world.CreateObject("Autoplayer", nullptr, &world.PersistentScene()).AddComponent<Autoplayer>();
    autoplayer.SetHintStyle(true);

    std::int32_t hintsBefore = 0, unscrewsBefore = 0;
    for (std::size_t level = 1; level <= levels; ++level) {
        const std::string label = build[level];
        for (int frame = 0; frame < FramesPerLevel && autoplayer.Results().size() < level; ++frame)
            game.World().Step();
        ASSERT_EQ(autoplayer.Results().size(), level)
            << label << ": stuck at " << autoplayer.Activity() << " after "
            << autoplayer.HintFigures().hintsShown - hintsBefore << " hints";
        const auto& result = autoplayer.Results().back();
        const auto& hints = autoplayer.HintFigures();
        EXPECT_EQ(result.level, static_cast<std::int32_t>(level)) << label << ": in build order";
        EXPECT_TRUE(result.won) << label << " was lost after " << result.seconds << " s";
        EXPECT_EQ(result.bombsUsed, 0) << label;
        EXPECT_GT(hints.hintsShown, hintsBefore) << label << ": no hint showed";
        EXPECT_GT(hints.hintedUnscrews, unscrewsBefore) << label << ": nothing unscrewed on a hint";
        EXPECT_EQ(hints.noWinAnswers, 0) << label << ": a hint found no winning move";
        hintsBefore = hints.hintsShown;
        unscrewsBefore = hints.hintedUnscrews;
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedBuild, AutoplayHintStyle,
                         ::testing::ValuesIn(Testing::ShippedBuild::LevelGroups(LevelsPerTest)),
                         Testing::ShippedBuild::GroupName);

// A level whose hinted bolt stands behind a loose crate, in each scenario: the hint's hand points at
// the crate, so the hint style drags it aside before it unscrews, and wins with no other help.
// Prediction: every level is won without a bomb, at least one part is dragged on a hint, and no hint
// answer finds no winning move.
TEST(AutoplayHintStyleCover, DragsAsideAPartThatCoversTheHintedBolt) {
    struct Case {
        const char* scene;
        const char* what;
    };
    const Case cases[] = {
        {"scenes/generated/drag-crate-121.json", "demolition: crates before the table's feet"},
        {"scenes/generated/drag-gate-161.json", "drop: a crate before the gate's bolt"},
        {"scenes/generated/drag-ramp-181.json", "escape: a crate before the ramp's bolt"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.scene) + " (" + c.what + ")";
        FlowGame game({"scenes/first.json", c.scene});
        game.Start();
        Engine::World& world = game.World().GetWorld();
        auto& autoplayer =
            world.CreateObject("Autoplayer", nullptr, &world.PersistentScene()).AddComponent<Autoplayer>();
        autoplayer.SetHintStyle(true);
        for (int frame = 0; frame < FramesPerLevel && autoplayer.Results().empty(); ++frame)
            game.World().Step();
        ASSERT_EQ(autoplayer.Results().size(), 1u) << label << ": stuck at " << autoplayer.Activity();
        const auto& result = autoplayer.Results().front();
        const auto& hints = autoplayer.HintFigures();
        EXPECT_TRUE(result.won) << label << " was lost after " << result.seconds << " s";
        EXPECT_EQ(result.bombsUsed, 0) << label;
        EXPECT_GT(hints.hintedDrags, 0) << label << ": no part was dragged off a hinted bolt";
        EXPECT_GT(hints.hintedUnscrews, 0) << label << ": nothing unscrewed on a hint";
        EXPECT_EQ(hints.noWinAnswers, 0) << label << ": a hint found no winning move";
    }
}

}  // namespace
