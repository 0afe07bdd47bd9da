// Bad save files and failing writes, with the wallet and the booster inventory together on real
// files: the logged text is the fixed one, the game goes on with the balances it has, and no
// earlier save is lost.

#include "SavesFixture.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveManager.h"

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
         "An error occurred: ", "An error occurred: ", 0, 3, true, 0, "not valid JSON"},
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

// A write that fails halfway raises to the code that adjusted, leaves the last good file byte for
// byte, and the next announced change saves everything held.
TEST_F(SaveFaultsTest, WriteFailingHalfwayLosesNothing) {
    CurrencySaveManager wallet;
    PerksSaveManager perks;
    wallet.CurrencySaveData().AdjustMoney(40, false);
    const std::string good = SaveText();

    for (std::size_t failAfter : {std::size_t{0}, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(failAfter);
        Engine::AtomicFile::InjectFailureAfter(failAfter);
        EXPECT_THROW(wallet.CurrencySaveData().AdjustMoney(100, false), Engine::SaveWriteError);
        EXPECT_EQ(SaveText(), good);
    }
    EXPECT_EQ(wallet.CurrencySaveData().Money(), 340);
    wallet.CurrencySaveData().AdjustGems(1, false);
    EXPECT_EQ(Document()["playerSaveData"], nlohmann::json::parse(R"({"money":340,"gems":1,"tickets":0})"));
    EXPECT_EQ(Document()["perksSaveData"], nlohmann::json::parse(R"({"bombs":3,"hint":1})"));
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), ".save.json.tmp").empty());
}

TEST_F(SaveFaultsTest, ReadOnlyDataDirectoryRaisesAndKeepsTheSave) {
    CurrencySaveManager wallet;
    wallet.CurrencySaveData().AdjustMoney(40, false);
    const std::string good = SaveText();
    if (!MakeReadOnly(world.DataDirectory())) {
        MakeWritable(world.DataDirectory());
        GTEST_SKIP() << "this user can write into read-only folders";
    }
    EXPECT_THROW(wallet.CurrencySaveData().AdjustMoney(100, false), Engine::SaveWriteError);
    {
        // A fresh start in the read-only folder loads what is there and goes on.
        CurrencySaveManager restarted;
        EXPECT_EQ(restarted.CurrencySaveData().Money(), 40);
    }
    MakeWritable(world.DataDirectory());
    EXPECT_EQ(SaveText(), good);
}

}  // namespace
