// The autoplayer plays the shipped game from launch through simulated touch only, headless: every
// level of the build must be won (in groups of ten consecutive levels, one test each, so a
// parallel test run spreads a long build), a first run on an empty data directory pays and reports
// its win, the win screen's next and replay lead where they should, and each level's result counts
// the gestures it took and the connectors in reach at its first move.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "autoplay/Autoplayer.h"
#include "content/ShippedBuildGroups.h"
#include "engine/core/Time.h"
#include "engine/scene/BuildList.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/storage/SaveFile.h"
#include "game/flow/FlowGame.h"

namespace {

using Game::Autoplay::Autoplayer;
using Game::Autoplay::LevelResult;
using Game::Flow::Testing::FlowGame;

/// Frames (of 1/60 s) one level may take, the load, the menus and the end screen included.
constexpr int FramesPerLevel = 60 * 60;

std::vector<std::string> ShippedBuildList() {
    const Engine::BuildList build =
        Engine::BuildList::Load(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "build.json");
    std::vector<std::string> scenes;
    for (std::int32_t i = 0; i < build.Count(); ++i)
        scenes.push_back(build.ScenePath(i));
    return scenes;
}

// The game started as the app starts it, with the autoplayer beside the loader and advertisements
// shown on screen (so the autoplayer has to close any it meets, as a player would).
struct AutoplayedGame {
    explicit AutoplayedGame(std::vector<std::string> build) : game(std::move(build)) {
        auto ads = std::make_unique<Engine::LocalAdMediation>();
        ads->SetPresentation(Engine::LocalAdMediation::Presentation::OnScreen);
        Engine::AdMediation::SetCurrent(std::move(ads));
        game.Start();
        Engine::World& world = game.World().GetWorld();
        autoplayer =
            &world.CreateObject("Autoplayer", nullptr, &world.PersistentScene()).AddComponent<Autoplayer>();
    }
    // Runs frames until `count` levels have finished; false if the frame limit came first.
    bool PlayUntil(std::size_t count) {
        const int limit = FramesPerLevel * static_cast<int>(count - autoplayer->Results().size());
        for (int frame = 0; frame < limit && autoplayer->Results().size() < count; ++frame)
            game.World().Step();
        return autoplayer->Results().size() >= count;
    }

    FlowGame game;
    Autoplayer* autoplayer = nullptr;
};

class AutoplayBuild : public ::testing::TestWithParam<Testing::ShippedBuild::Group> {};

// The group's levels form the build after the first scene, so the autoplayer goes from one to the
// next by the win screen's next button as a player does.
TEST_P(AutoplayBuild, WinsEveryLevelOfTheGroupThroughTouch) {
    const auto first = static_cast<std::size_t>(GetParam().first);
    std::vector<std::string> build{ShippedBuildList().at(0)};
    for (const std::string& scene : Testing::ShippedBuild::LevelsOf(GetParam()))
        build.push_back(scene);
    const std::size_t levels = build.size() - 1;
    AutoplayedGame play(build);
    ASSERT_TRUE(play.PlayUntil(levels))
        << "stuck at " << play.autoplayer->Activity() << " after " << play.autoplayer->Results().size()
        << " of " << levels << " levels from build index " << first;
    const std::vector<LevelResult>& results = play.autoplayer->Results();
    for (std::size_t i = 0; i < levels; ++i) {
        const std::string label = build[i + 1] + " (build index " + std::to_string(first + i) + ")";
        EXPECT_EQ(results[i].level, static_cast<std::int32_t>(i + 1)) << label << ": in build order";
        EXPECT_TRUE(results[i].won) << label << " was lost after " << results[i].seconds << " s";
        EXPECT_GT(results[i].seconds, 0.0) << label;
        EXPECT_GE(results[i].unscrews, 1) << label << ": won without unscrewing";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedBuild, AutoplayBuild,
                         ::testing::ValuesIn(Testing::ShippedBuild::LevelGroups()),
                         Testing::ShippedBuild::GroupName);

// Prediction: on a level whose connectors all face the start view, the best style reaches all of
// them at its first move and wins with one unscrewing drag each and no orbit; on a level with
// bolts on the back it starts with some out of reach and has to orbit. Part drags happen only
// where parts can be dragged (neither level).
TEST(Autoplay, CountsItsGesturesAndTheConnectorsInReachAtTheFirstMove) {
    struct Case {
        const char* scene;
        std::int32_t connectors;  // screw connectors holding at the start
        bool allInReach;          // every one of them in reach at the first move
        bool orbits;              // it has to orbit to win
    } cases[] = {{"scenes/level-1.json", 4, true, false}, {"scenes/level-2.json", 10, false, true}};
    for (const Case& c : cases) {
        AutoplayedGame play({"scenes/first.json", c.scene});
        ASSERT_TRUE(play.PlayUntil(1)) << c.scene << ": stuck at " << play.autoplayer->Activity();
        const LevelResult result = play.autoplayer->Results()[0];
        ASSERT_TRUE(result.won) << c.scene;
        EXPECT_EQ(result.connectorsAtStart, c.connectors) << c.scene;
        if (c.allInReach) {
            EXPECT_EQ(result.reachableAtStart, c.connectors) << c.scene << ": all in reach at the start";
        } else {
            EXPECT_LT(result.reachableAtStart, c.connectors) << c.scene << ": some out of reach at the start";
        }
        EXPECT_GE(result.reachableAtStart, 1) << c.scene;
        if (c.orbits) {
            EXPECT_GT(result.orbits, 0) << c.scene << ": won without an orbit";
        } else {
            EXPECT_EQ(result.orbits, 0) << c.scene << ": orbited although everything was in reach";
        }
        // A bomb may take some connectors, so at most one drag per connector; without a bomb, each
        // one needs its own.
        EXPECT_LE(result.unscrews, c.connectors + 2) << c.scene << ": drags that missed";
        if (result.bombsUsed == 0) {
            EXPECT_GE(result.unscrews, c.connectors) << c.scene;
        }
        EXPECT_EQ(result.partDrags, 0) << c.scene;
    }
}

TEST(Autoplay, AFirstRunPaysReportsAndGoesOnAsTheWinScreenSays) {
    // Two levels, so that next has somewhere to go: the shipped ones when there are two, else the
    // first one twice.
    std::vector<std::string> build = ShippedBuildList();
    build.resize(std::max<std::size_t>(2, std::min<std::size_t>(build.size(), 3)));
    if (build.size() == 2)
        build.push_back(build[1]);
    struct Case {
        const char* label;
        bool replay;
        std::int32_t secondLevel;  // build index of the level played after the first win
    } cases[] = {{"next", false, 2}, {"replay", true, 1}};
    for (const Case& c : cases) {
        AutoplayedGame play(build);
        play.autoplayer->SetReplayWins(c.replay);
        ASSERT_TRUE(play.PlayUntil(1)) << c.label << ": stuck at " << play.autoplayer->Activity();
        const LevelResult first = play.autoplayer->Results()[0];
        EXPECT_EQ(first.level, 1) << c.label;
        EXPECT_EQ(first.displayed, 1) << c.label << ": a new player is shown level 1";
        ASSERT_TRUE(first.won) << c.label;
        EXPECT_EQ(first.bombsUsed, 0) << c.label;

        // Paid into the save file at once, and reported.
        EXPECT_EQ(Engine::SaveFile::LoadJson("playerSaveData").at("money").get<std::int32_t>(), 100)
            << c.label;
        const auto& events = play.game.analytics->Events();
        ASSERT_EQ(events.size(), 1u) << c.label;
        EXPECT_EQ(events[0].status, Engine::ProgressionStatus::Complete) << c.label;
        EXPECT_EQ(events[0].name, "LEVEL 1") << c.label << ": named after the level the player saw";

        ASSERT_TRUE(play.PlayUntil(2)) << c.label << ": stuck at " << play.autoplayer->Activity();
        const LevelResult second = play.autoplayer->Results()[1];
        EXPECT_EQ(second.level, c.secondLevel) << c.label;
        EXPECT_EQ(second.displayed, first.displayed + (c.replay ? 0 : 1))
            << c.label << ": the number advances when a new level starts after a win, not on a replay";
        EXPECT_TRUE(second.won) << c.label;
        EXPECT_EQ(Engine::SaveFile::LoadJson("playerSaveData").at("money").get<std::int32_t>(), 200)
            << c.label;
        ASSERT_EQ(events.size(), 2u) << c.label;
        EXPECT_EQ(events[1].name, "LEVEL " + std::to_string(second.displayed)) << c.label;
    }
}

}  // namespace
