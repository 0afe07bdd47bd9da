#include "core/saves/CurrencySaveManager.h"
#include "core/saves/SaveFaults.h"

#include "SavesFixture.h"

using namespace CoreTemplate::Scripts;
using SavesTesting::PublicationCounter;

namespace {

class CurrencySaveManagerTest : public SavesTesting::SavesFixture {};

using MoneyCounter = PublicationCounter<CurrencyEventBus, CurrencyEventType>;

TEST_F(CurrencySaveManagerTest, FreshInstallLogsFileNotFoundAndSavesZeroBalances) {
    CurrencySaveManager manager;
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "File not found: The save file"));
    EXPECT_EQ(manager.CurrencySaveData().ToString(), "Money: 0; Gems: 0; Tickets: 0;");
    // Compared as parsed JSON, so neither spacing nor the order of the members matters.
    EXPECT_EQ(Document()["playerSaveData"], nlohmann::json::parse(R"({"money":0,"gems":0,"tickets":0})"));
}

TEST_F(CurrencySaveManagerTest, FileWithoutTheKeyLogsKeyNotFoundAndAddsIt) {
    // The file exists but holds another manager's data, which the save made during construction
    // has to merge with and not overwrite.
    WriteSave(R"({"perksSaveData": {"bombs": 7, "hint": 2}})");
    CurrencySaveManager manager;
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "Key not found: The key \"playerSaveData\""));
    EXPECT_EQ(Document()["playerSaveData"]["money"], 0);
    EXPECT_EQ(Document()["perksSaveData"]["bombs"], 7) << "other keys are kept";
}

TEST_F(CurrencySaveManagerTest, LoadsStoredBalances) {
    WriteSave(R"({"playerSaveData": {"money": 40, "gems": 2, "tickets": 9}})");
    CurrencySaveManager manager;
    EXPECT_EQ(manager.CurrencySaveData().ToString(), "Money: 40; Gems: 2; Tickets: 9;");
    // A complete file must load without any log entry, not merely without errors.
    EXPECT_TRUE(world.Logs().Entries().empty());
}

// Every announced adjustment clamps at zero, logs a debit beyond the balance, publishes and is on
// disk by the time it returns.
TEST_F(CurrencySaveManagerTest, AnnouncedAdjustmentsClampPublishAndSave) {
    using Adjust = void (CurrencySaveData::*)(std::int32_t, bool);
    using Read = std::int32_t (CurrencySaveData::*)() const;
    // Member pointers let the same steps run against all three currencies, so a mix-up of
    // balances, events or message prefixes between them shows up.
    struct Currency {
        const char* member;
        Adjust adjust;
        Read read;
        CurrencyEventType event;
        const char* prefix;
    } currencies[] = {
        {"money", &CurrencySaveData::AdjustMoney, &CurrencySaveData::Money, CurrencyEventType::MoneyOnChange,
         "Attempt to adjust money by "},
        {"gems", &CurrencySaveData::AdjustGems, &CurrencySaveData::Gems, CurrencyEventType::GemsOnChange,
         "Attempt to adjust gems by "},
        {"tickets", &CurrencySaveData::AdjustTickets, &CurrencySaveData::Tickets,
         CurrencyEventType::TicketsOnChange, "Attempt to adjust tickets by "},
    };
    // Start, amount and expected balance. A debit of 150 from 100 ends at 0 and logs an error,
    // while 100 from 100 ends at 0 silently, since it is covered in full. An amount of 0 is still
    // published and saved. The last row starts one below the 32-bit maximum and adds 10: the
    // result stops at the maximum instead of wrapping to a negative number, and logs nothing.
    struct Step {
        std::int32_t start;
        std::int32_t amount;
        std::int32_t expected;
        bool logsError;
    } steps[] = {
        {40, 100, 140, false},
        {100, -150, 0, true},
        {100, -100, 0, false},
        {0, -1, 0, true},
        {5, 0, 5, false},
        {std::numeric_limits<std::int32_t>::max() - 1, 10, std::numeric_limits<std::int32_t>::max(), false},
    };
    for (const Currency& currency : currencies) {
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(currency.member) + " " + std::to_string(step.start) + " + " +
                         std::to_string(step.amount));
            // Without a file the new manager starts from zero, so the silent adjustment below sets
            // the balance to exactly step.start.
            std::filesystem::remove(SavePath());
            CurrencySaveManager manager;
            CurrencySaveData& wallet = manager.CurrencySaveData();
            (wallet.*currency.adjust)(step.start, true);
            // Drops the "File not found" error of the construction above, leaving only what the
            // adjustment under test logs.
            world.Logs().Clear();
            // Created after the starting balance is set, so that its count covers just the one
            // announced adjustment.
            MoneyCounter counter(currency.event);

            (wallet.*currency.adjust)(step.amount, false);

            EXPECT_EQ((wallet.*currency.read)(), step.expected);
            EXPECT_EQ(counter.Count(), 1);
            EXPECT_EQ(Document()["playerSaveData"][currency.member], step.expected);
            const std::string message =
                currency.prefix + std::to_string(step.amount) + " failed. Not enough funds.";
            EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Error, message), step.logsError ? 1u : 0u);
        }
    }
}

TEST_F(CurrencySaveManagerTest, SilentAdjustmentIsNeitherPublishedNorSavedUntilTheNextAnnouncedOne) {
    CurrencySaveManager manager;
    CurrencySaveData& wallet = manager.CurrencySaveData();
    MoneyCounter money(CurrencyEventType::MoneyOnChange);
    MoneyCounter gems(CurrencyEventType::GemsOnChange);

    // The second argument makes the adjustment silent: the balance in memory moves to 30 while the
    // file still says 0.
    wallet.AdjustMoney(30, true);
    EXPECT_EQ(wallet.Money(), 30);
    EXPECT_EQ(money.Count(), 0);
    EXPECT_EQ(Document()["playerSaveData"]["money"], 0);

    wallet.AdjustGems(2, false);
    EXPECT_EQ(gems.Count(), 1);
    // A save writes the whole wallet, so announcing the gems also carries the earlier silent 30
    // money to disk.
    EXPECT_EQ(Document()["playerSaveData"], nlohmann::json::parse(R"({"money":30,"gems":2,"tickets":0})"));
}

TEST_F(CurrencySaveManagerTest, ChecksAndText) {
    CurrencySaveManager manager;
    CurrencySaveData& wallet = manager.CurrencySaveData();
    EXPECT_FALSE(wallet.HasMoney());
    // Zero is affordable even with an empty wallet, because the comparison includes equality; for
    // the same reason 100 passes and 101 fails below.
    EXPECT_TRUE(wallet.HasEnoughMoney(0));
    wallet.AdjustMoney(100, false);
    wallet.AdjustGems(2, false);
    EXPECT_TRUE(wallet.HasMoney());
    EXPECT_TRUE(wallet.HasEnoughMoney(100));
    EXPECT_FALSE(wallet.HasEnoughMoney(101));
    EXPECT_TRUE(wallet.HasEnoughGems(2));
    EXPECT_FALSE(wallet.HasEnoughTickets(1));
    wallet.AdjustMoney(-95, false);
    EXPECT_EQ(wallet.ToString(), "Money: 5; Gems: 2; Tickets: 0;");
}

TEST_F(CurrencySaveManagerTest, DisposedManagerStopsSaving) {
    WriteSave(R"({"playerSaveData": {"money": 10, "gems": 0, "tickets": 0}})");
    auto manager = std::make_unique<CurrencySaveManager>();
    manager->Dispose();
    // The wallet remains usable after Dispose and its balance may still change; only the saving
    // has ended, so the file keeps 10.
    manager->CurrencySaveData().AdjustMoney(5, false);
    EXPECT_EQ(Document()["playerSaveData"]["money"], 10);
    // Freed without another Dispose, a manager leaves nothing behind on the bus.
    auto second = std::make_unique<CurrencySaveManager>();
    second.reset();
    // Zero covers both managers: the first was disposed but is still alive, the second was
    // destroyed without an explicit Dispose.
    EXPECT_EQ(CurrencyEventBus::ListenerCount(CurrencyEventType::MoneyOnChange), 0u);
}

// An adjustment whose save fails still happens: the fault is reported, the balance kept for the
// next save; a direct SavePlayerData still raises to its caller.
TEST_F(CurrencySaveManagerTest, SaveErrorsAreReportedAndTheBalanceKept) {
    WriteSave(R"({"playerSaveData": {"money": 10, "gems": 0, "tickets": 0}})");
    CurrencySaveManager manager;
    const std::string before = SaveText();
    Engine::AtomicFile::InjectFailureAfter(8);
    EXPECT_NO_THROW(manager.CurrencySaveData().AdjustMoney(100, false));
    EXPECT_EQ(manager.CurrencySaveData().Money(), 110) << "the balance changed before the save failed";
    EXPECT_EQ(SaveText(), before);
    EXPECT_TRUE(CoreTemplate::Scripts::SaveFaults::Failing());
    Engine::AtomicFile::InjectFailureAfter(8);
    EXPECT_THROW(manager.SavePlayerData(), Engine::SaveWriteError);
}

}  // namespace
