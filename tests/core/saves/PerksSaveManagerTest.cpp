/*
 * Drives PerksSaveManager against a real save.json in the fixture's own directory and compares the
 * counts in memory with what is published, logged and written. Constructing the manager loads the
 * counts, so a test that needs a given start writes the file first; without a stored entry the
 * starting counts are written at once. Later adjustments go through PerksSaveData(), and the file
 * is read again from disk to see whether they were saved.
 */
#include "core/saves/PerksSaveManager.h"

#include "SavesFixture.h"

using namespace CoreTemplate::Scripts;

namespace {

class PerksSaveManagerTest : public SavesTesting::SavesFixture {};

using PerksCounter = SavesTesting::PublicationCounter<PerksEventBus, PerksEventType>;

// Both texts name the amount -1, so they fit only table rows that take one away.
constexpr const char* BombsMessage = "Attempt to add more bombs by -1 failed. Not enough funds.";
constexpr const char* HintsMessage = "Attempt to adjust select to destroy by -1 failed. Not enough funds.";

TEST_F(PerksSaveManagerTest, FreshInstallStartsWithThreeBombsAndOneHint) {
    PerksSaveManager manager;
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "File not found: The save file"));
    EXPECT_EQ(manager.PerksSaveData().Bombs(), 3);
    EXPECT_EQ(manager.PerksSaveData().Hint(), 1);
    EXPECT_EQ(Document()["perksSaveData"], nlohmann::json::parse(R"({"bombs":3,"hint":1})"));
}

TEST_F(PerksSaveManagerTest, FileWithoutTheKeyLogsKeyNotFoundAndWritesTheStartingCounts) {
    // The file is valid but holds another section, whose money of 5 must still be there after the
    // manager adds its own.
    WriteSave(R"({"playerSaveData": {"money": 5}})");
    PerksSaveManager manager;
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "Key not found: The key \"perksSaveData\""));
    EXPECT_EQ(Document()["perksSaveData"]["bombs"], 3);
    EXPECT_EQ(Document()["playerSaveData"]["money"], 5);
}

// The not-enough test looks only at the count being adjusted; both adjustments always publish and save.
TEST_F(PerksSaveManagerTest, AdjustmentsClampPublishAndSave) {
    struct Case {
        const char* what;
        std::int32_t bombs, hint;
        // True sends the amount to the bombs, false to the hints; the other count must stay as
        // loaded.
        bool adjustBombs;
        std::int32_t amount;
        std::int32_t expectedBombs, expectedHint;
        const char* error;
    } cases[] = {
        {"last bomb", 1, 1, true, -1, 0, 1, nullptr},
        {"no bomb left", 0, 1, true, -1, 0, 1, BombsMessage},
        {"reward of three", 0, 0, true, 3, 3, 0, nullptr},
        {"no hint, bombs held", 3, 0, false, -1, 3, 0, HintsMessage},
        {"last hint, no bombs", 0, 1, false, -1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSave(nlohmann::json{{"perksSaveData", {{"bombs", c.bombs}, {"hint", c.hint}}}}.dump());
        PerksSaveManager manager;
        // The counters subscribe after construction and the log is cleared below, so that nothing
        // from loading mixes with what the adjustment publishes and logs.
        PerksCounter bombEvents(PerksEventType::ChangeBomb);
        PerksCounter hintEvents(PerksEventType::ChangeHint);
        world.Logs().Clear();

        if (c.adjustBombs) {
            manager.PerksSaveData().AdjustBombsCount(c.amount);
        } else {
            manager.PerksSaveData().AdjustHintsCount(c.amount);
        }

        EXPECT_EQ(manager.PerksSaveData().Bombs(), c.expectedBombs);
        EXPECT_EQ(manager.PerksSaveData().Hint(), c.expectedHint);
        EXPECT_EQ(bombEvents.Count(), c.adjustBombs ? 1 : 0);
        EXPECT_EQ(hintEvents.Count(), c.adjustBombs ? 0 : 1);
        EXPECT_EQ(Document()["perksSaveData"]["bombs"], c.expectedBombs);
        EXPECT_EQ(Document()["perksSaveData"]["hint"], c.expectedHint);
        if (c.error) {
            EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Error, c.error), 1u);
        } else {
            EXPECT_TRUE(world.Logs().Entries().empty());
        }
    }
}

TEST_F(PerksSaveManagerTest, Checks) {
    PerksSaveManager manager;
    PerksSaveData& perks = manager.PerksSaveData();
    // From the starting 3 this leaves 0, too few for one; the next call brings it to 1, just
    // enough. The untouched hint count of 1 covers one but not two.
    perks.AdjustBombsCount(-3);
    EXPECT_FALSE(perks.HasEnoughBombs(1));
    perks.AdjustBombsCount(1);
    EXPECT_TRUE(perks.HasEnoughBombs(1));
    EXPECT_TRUE(perks.HasEnoughHints(1));
    EXPECT_FALSE(perks.HasEnoughHints(2));
}

TEST_F(PerksSaveManagerTest, AfterDisposalAdjustmentsStillCountAndPublishButNoLongerSave) {
    PerksSaveManager manager;
    manager.Dispose();
    PerksCounter bombEvents(PerksEventType::ChangeBomb);
    manager.PerksSaveData().AdjustBombsCount(3);
    EXPECT_EQ(manager.PerksSaveData().Bombs(), 6);
    EXPECT_EQ(bombEvents.Count(), 1);
    // The 3 was written when the manager was constructed; the 6 exists in memory only.
    EXPECT_EQ(Document()["perksSaveData"]["bombs"], 3);
}

}  // namespace
