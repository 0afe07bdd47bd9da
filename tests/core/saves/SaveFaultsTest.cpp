// Bad save files and failing writes, with the wallet and the booster inventory together on real
// files: the logged text is the fixed one, the game goes on with the balances it has, and no
// earlier save is lost.

#include <algorithm>
#include <cerrno>

#include "SavesFixture.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "core/saves/SaveFaults.h"

using namespace CoreTemplate::Scripts;
using namespace StorageTestSupport;

namespace {

class SaveFaultsTest : public SavesTesting::SavesFixture {};

TEST_F(SaveFaultsTest, BadFilesAreLoggedPlayGoesOnAndTheOldSaveSurvives) {
    struct Case {
        const char* what;
        std::optional<std::string> contents;
        const char* walletLog;
        const char* perksLog;
        std::int32_t money;  // after loading
        std::int32_t bombs;
        bool keepsACopy;  // the original bytes are kept aside once the game saves
        std::int32_t tickets = 0;
        const char* walletNames = nullptr;  // what the wallet's error must name, when given
    } cases[] = {
        {"missing file", std::nullopt, "File not found: ", "File not found: ", 0, 3, false},
        {"file without the keys", R"({"item.hp": 4})", "Key not found: ", "Key not found: ", 0, 3, false},
        {"truncated JSON", R"({"playerSaveData": {"money": 250, "gems": 1, "tick)",
         "An error occurred: ", "An error occurred: ", 0, 3, true},
        {"valid JSON of the wrong shape", R"([{"playerSaveData": {"money": 250}}])",
         "An error occurred: ", "An error occurred: ", 0, 3, true},
        {"key of the wrong shape", R"({"playerSaveData": 250, "perksSaveData": {"bombs": 5, "hint": 2}})",
         "An error occurred: ", nullptr, 0, 5, true},
        {"member of the wrong type",
         R"({"playerSaveData": {"money": "250", "gems": 1, "tickets": 0}, "perksSaveData": {"bombs": 5, "hint": 2}})",
         "An error occurred: ", nullptr, 0, 5, true},
        {"one bad member among good ones",
         R"({"playerSaveData": {"money": 250, "gems": "x", "tickets": 3}, "perksSaveData": {"bombs": 5, "hint": 2}})",
         "An error occurred: ", nullptr, 250, 5, true, 3, "The member \"gems\""},
        {"a number beyond a double",
         R"({"playerSaveData": {"money": 1e400}, "perksSaveData": {"bombs": 5, "hint": 2}})",
         "An error occurred: ", nullptr, 0, 5, true, 0, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(world.DataDirectory()))
            std::filesystem::remove(entry.path());
        if (c.contents)
            WriteSave(*c.contents);
        world.Logs().Clear();

        CurrencySaveManager wallet;
        PerksSaveManager perks;

        ASSERT_FALSE(world.Logs().Entries().empty());
        EXPECT_EQ(world.Logs().Entries()[0].level, Engine::LogLevel::Error);
        EXPECT_EQ(world.Logs().Entries()[0].message.rfind(c.walletLog, 0), 0u)
            << world.Logs().Entries()[0].message;
        if (c.perksLog) {
            EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, c.perksLog));
        }
        EXPECT_EQ(wallet.CurrencySaveData().Money(), c.money);
        EXPECT_EQ(wallet.CurrencySaveData().Tickets(), c.tickets);
        EXPECT_EQ(perks.PerksSaveData().Bombs(), c.bombs);
        if (c.walletNames) {
            EXPECT_NE(world.Logs().Entries()[0].message.find(c.walletNames), std::string::npos)
                << world.Logs().Entries()[0].message;
        }
        if (c.contents && std::string(c.walletLog) == "An error occurred: ") {
            EXPECT_EQ(SaveText(), *c.contents) << "a failed load writes nothing";
        }

        // Play goes on: the first win pays and saves.
        wallet.CurrencySaveData().AdjustMoney(100, false);
        perks.PerksSaveData().AdjustBombsCount(-1);
        EXPECT_EQ(Document()["playerSaveData"]["money"], c.money + 100);
        EXPECT_EQ(Document()["perksSaveData"]["bombs"], c.bombs - 1);

        const auto kept = FilesStartingWith(world.DataDirectory(), "save.json.unreadable-");
        if (c.keepsACopy) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(ReadText(world.DataDirectory() / kept[0]), *c.contents);
        } else {
            EXPECT_TRUE(kept.empty());
        }
    }
}

// A write that fails halfway is reported, not raised to the code that adjusted: the balance stays
// in memory, the last good file stays byte for byte, the player is told once however many saves
// fail, and the next announced change saves everything held.
TEST_F(SaveFaultsTest, WriteFailingHalfwayIsReportedOnceAndLosesNothing) {
    CurrencySaveManager wallet;
    PerksSaveManager perks;
    wallet.CurrencySaveData().AdjustMoney(40, false);
    const std::string good = SaveText();

    for (std::size_t failAfter : {std::size_t{0}, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(failAfter);
        Engine::AtomicFile::InjectFailureAfter(failAfter);
        EXPECT_NO_THROW(wallet.CurrencySaveData().AdjustMoney(100, false));
        EXPECT_EQ(SaveText(), good);
        EXPECT_TRUE(SaveFaults::Failing());
    }
    const auto& entries = world.Logs().Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const Engine::LogEntry& entry) {
                                return entry.level == Engine::LogLevel::Error &&
                                       entry.message.find("The wallet could not be saved") !=
                                           std::string::npos &&
                                       entry.message.find("No space left on device") != std::string::npos;
                            }),
              3)
        << "every failure is logged with its cause";
    const std::optional<SaveFaultNotice> notice = SaveFaults::TakeNotice();
    ASSERT_TRUE(notice) << "the player is told";
    EXPECT_EQ(notice->text, "Progress could not be saved: the disk is full");
    EXPECT_FALSE(SaveFaults::TakeNotice()) << "once, not at every failed save";

    EXPECT_EQ(wallet.CurrencySaveData().Money(), 340);
    wallet.CurrencySaveData().AdjustGems(1, false);
    EXPECT_FALSE(SaveFaults::Failing()) << "the next save went through";
    EXPECT_EQ(Document()["playerSaveData"], nlohmann::json::parse(R"({"money":340,"gems":1,"tickets":0})"));
    EXPECT_EQ(Document()["perksSaveData"], nlohmann::json::parse(R"({"bombs":3,"hint":1})"));
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), ".save.json.tmp").empty());
}

// The player reads the cause in plain words; a failure after a save that succeeded is told again.
TEST_F(SaveFaultsTest, EachCauseIsToldInItsOwnWordsOncePerRunOfFailures) {
    struct Case {
        int systemError;
        const char* text;
    } cases[] = {
        {ENOSPC, "Progress could not be saved: the disk is full"},
        {EDQUOT, "Progress could not be saved: the disk is full"},
        {EROFS, "Progress could not be saved: the storage is read-only"},
        {EACCES, "Progress could not be saved: the storage is read-only"},
        {EIO, "Progress could not be saved: the storage could not be written"},
    };
    CurrencySaveManager wallet;
    PerksSaveManager perks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine::AtomicFile::InjectFailureAfter(3, c.systemError);
        perks.PerksSaveData().AdjustBombsCount(1);
        Engine::AtomicFile::InjectFailureAfter(3, c.systemError);
        wallet.CurrencySaveData().AdjustMoney(1, false);
        const std::optional<SaveFaultNotice> notice = SaveFaults::TakeNotice();
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->text, c.text);
        EXPECT_FALSE(SaveFaults::TakeNotice()) << "two failed saves in a row are told once";
        wallet.CurrencySaveData().AdjustMoney(1, false);  // succeeds: the next failure is news
        EXPECT_FALSE(SaveFaults::Failing());
    }
    perks.PerksSaveData().AdjustBombsCount(0);  // the next save of the boosters
    EXPECT_EQ(Document()["perksSaveData"]["bombs"], 3 + 5) << "the counts kept in memory were saved";
}

// One member that does not read costs only itself: the wallet and the boosters keep their values.
TEST_F(SaveFaultsTest, AnUnreadableMemberBesideTheWalletKeepsTheWallet) {
    const std::string original =
        R"({"playerSaveData": {"money": 250, "gems": 2, "tickets": 1}, "perksSaveData": {"bombs": 5, "hint": 2}, "stats": {"best": 1e400}})";
    WriteSave(original);
    CurrencySaveManager wallet;
    PerksSaveManager perks;
    EXPECT_EQ(wallet.CurrencySaveData().Money(), 250);
    EXPECT_EQ(wallet.CurrencySaveData().Gems(), 2);
    EXPECT_EQ(perks.PerksSaveData().Bombs(), 5);
    wallet.CurrencySaveData().AdjustMoney(100, false);
    EXPECT_EQ(Document()["playerSaveData"]["money"], 350);
    const auto kept = FilesStartingWith(world.DataDirectory(), "save.json.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadText(world.DataDirectory() / kept[0]), original);
}

TEST_F(SaveFaultsTest, ReadOnlyDataDirectoryIsReportedAndKeepsTheSave) {
    CurrencySaveManager wallet;
    wallet.CurrencySaveData().AdjustMoney(40, false);
    const std::string good = SaveText();
    if (!MakeReadOnly(world.DataDirectory())) {
        MakeWritable(world.DataDirectory());
        GTEST_SKIP() << "this user can write into read-only folders";
    }
    EXPECT_NO_THROW(wallet.CurrencySaveData().AdjustMoney(100, false));
    EXPECT_EQ(wallet.CurrencySaveData().Money(), 140);
    ASSERT_TRUE(SaveFaults::Failing());
    {
        // The next level's wallet keeps the coins the folder could not take, and tries again.
        CurrencySaveManager nextLevel;
        EXPECT_EQ(nextLevel.CurrencySaveData().Money(), 140);
    }
    MakeWritable(world.DataDirectory());
    EXPECT_EQ(SaveText(), good);
}

}  // namespace
