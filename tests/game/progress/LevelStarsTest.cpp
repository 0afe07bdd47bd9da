// Stars: three for a win without help, two with one kind of help (a booster, a hint, an undo),
// one otherwise; the best per level is kept in the save file and an old save has none.

#include <gtest/gtest.h>

#include <string>

#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/storage/SaveFile.h"
#include "game/progress/LevelStars.h"
#include "testing/GameTestWorld.h"

namespace Game::Progress::Testing {
namespace {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::PerksEventBus;
using CoreTemplate::Scripts::PerksEventType;

TEST(LevelStars, AWinEarnsThreeStarsLessOnePerKindOfHelpButNeverNone) {
    struct Case {
        const char* label;
        bool bomb;
        bool hint;
        int bombs;  // thrown more than once, still one kind
        std::int32_t expected;
    } cases[] = {
        {"no help", false, false, 0, 3},         {"a bomb", true, false, 1, 2},
        {"three bombs", true, false, 3, 2},      {"a hint", false, true, 0, 2},
        {"a bomb and a hint", true, true, 1, 1},
    };
    for (const Case& c : cases) {
        Game::Testing::GameTestWorld world;
        auto& stars = world.CreateObject("Stars").AddComponent<LevelStars>();
        world.Step();
        for (int i = 0; i < c.bombs; ++i)
            PerksEventBus::Publish(PerksEventType::UseBomb);
        if (c.hint)
            PerksEventBus::Publish(PerksEventType::UseHint);
        EXPECT_EQ(stars.EarnedStars(), 0) << c.label << ": stars before the win";
        GameStateEventBus::Publish(GameStateEventType::WinGame, GameStateEventType::WinGame);
        EXPECT_EQ(stars.EarnedStars(), c.expected) << c.label;
    }
    const std::int32_t table[][2] = {{0, 3}, {1, 2}, {2, 1}, {3, 1}};
    for (const auto& [kinds, expected] : table)
        EXPECT_EQ(LevelStars::StarsFor(kinds), expected) << kinds << " kinds of help";
}

TEST(LevelStars, TheBestStarsComeBackFromTheSaveFileAndAnOldSaveHasNone) {
    struct Case {
        const char* label;
        const char* stored;  // nullptr: a save from before stars
        std::int32_t level1;
        std::int32_t level4;
        std::int32_t level2;
    } cases[] = {
        {"an old save", nullptr, 0, 0, 0},
        {"two levels", "1:3,4:2", 3, 2, 0},
        {"an unreadable entry is skipped", "1:3,x,4:9,2:1", 3, 0, 1},
    };
    for (const Case& c : cases) {
        Game::Testing::GameTestWorld world;
        Engine::SaveFile::Save("playerSaveData", std::string("kept"));
        if (c.stored)
            Engine::SaveFile::Save(LevelStars::SaveKey, std::string(c.stored));
        auto& stars = world.CreateObject("Stars").AddComponent<LevelStars>();
        EXPECT_EQ(stars.BestStars(1), c.level1) << c.label;
        EXPECT_EQ(stars.BestStars(4), c.level4) << c.label;
        EXPECT_EQ(stars.BestStars(2), c.level2) << c.label;
        // What it writes back reads the same.
        Engine::SaveWriter writer;
        stars.SaveData(writer);
        writer.Commit();
        auto& again = world.CreateObject("Again").AddComponent<LevelStars>();
        EXPECT_EQ(again.BestStars(1), c.level1) << c.label << ", written back";
        EXPECT_EQ(again.BestStars(2), c.level2) << c.label << ", written back";
    }
}

}  // namespace
}  // namespace Game::Progress::Testing
