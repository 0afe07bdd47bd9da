#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/AdMediation.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/HapticsDevice.h"
#include "engine/sdk/RecordingAdMediation.h"
#include "engine/sdk/RecordingAnalytics.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/StateHash.h"
#include "game/solver/LevelCopy.h"
#include "testing/GameTestWorld.h"
#include "ui/MainCanvas.h"

// Prediction: a copy of level 2 played to its win beside the game on screen (stepped in between the
// game's frames, unscrewing everything, paying itself coins, reporting and saving) leaves the game
// exactly as a run without the copy leaves it: the same state hash, the same bus listeners, wallet,
// save file, preferences file, analytics, haptics, advert requests and log lines.

namespace SolverTesting {
namespace {

using namespace CoreTemplate::Scripts;
using Game::Solver::LevelCopy;
using Game::Solver::Outcome;

constexpr const char* LevelScene = "scenes/level-2.json";
constexpr int GameFrames = 900;

// What the player's game shows of itself at the end of a run.
struct Observed {
    std::uint64_t hash = 0;
    std::map<std::string, std::size_t> listeners;
    std::int32_t money = 0;
    std::string saveFile;
    std::string preferencesFile;
    std::size_t analytics = 0;
    std::size_t haptics = 0;
    std::size_t adverts = 0;
    std::size_t logLines = 0;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::map<std::string, std::size_t> Listeners() {
    return {
        {"GameState.WinGame", GameStateEventBus::ListenerCount(GameStateEventType::WinGame)},
        {"GameState.GameplayDefault", GameStateEventBus::ListenerCount(GameStateEventType::GameplayDefault)},
        {"Currency.MoneyOnChange", CurrencyEventBus::ListenerCount(CurrencyEventType::MoneyOnChange)},
        {"Perks.ChangeHint", PerksEventBus::ListenerCount(PerksEventType::ChangeHint)},
        {"Save.Delayed", SaveEventBus::ListenerCount(SaveEventType::Delayed)},
        {"Scenario.Success", ScenarioEventBus::ListenerCount(ScenarioEventType::Success)},
        {"Structure.ConnectorDetached",
         StructureEventBus::ListenerCount(StructureEventType::ConnectorDetached)},
        {"Demolish.Progress", DemolishEventBus::ListenerCount(DemolishEventType::DemolishProgressChanged)},
    };
}

// Plays GameFrames frames of level 2 without touching it; with `withCopy`, a copy of the level
// runs to its win beside it.
Observed Play(bool withCopy, Outcome* copyOutcome = nullptr) {
    Game::Testing::GameTestWorld game;
    auto analytics = std::make_unique<Engine::RecordingAnalytics>();
    auto haptics = std::make_unique<Engine::RecordingHapticsDevice>();
    auto ads = std::make_unique<Engine::RecordingAdMediation>();
    const auto& analyticsSeen = *analytics;
    const auto& hapticsSeen = *haptics;
    const auto& adsSeen = *ads;
    Engine::Analytics::SetCurrent(std::move(analytics));
    Engine::HapticsDevice::SetCurrent(std::move(haptics));
    Engine::AdMediation::SetCurrent(std::move(ads));
    Game::UI::MainCanvas::SetOpenInPlay(true);
    game.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(LevelScene);
    game.GetWorld().StartLevelClock();
    game.Step(30);

    std::unique_ptr<LevelCopy> copy;
    if (withCopy) {
        Game::Solver::LevelSource source;
        source.scenePath = LevelScene;
        source.dataDirectory = game.DataDirectory();
        source.random = Engine::Random::CurrentStreams();
        copy = std::make_unique<LevelCopy>(source);
    }
    for (int frame = 0; frame < GameFrames; ++frame) {
        game.Step();
        if (!copy || copy->Result() != Outcome::Undecided)
            continue;
        copy->Step(3);
        // One connector every few frames, then the copy spends what the game would spend.
        if (frame % 10 == 0) {
            const std::vector<std::int32_t> left = copy->ConnectedConnectors();
            if (!left.empty())
                copy->Unscrew(left.front());
        }
        if (copy->Result() == Outcome::Won) {
            const Engine::World::Scope scope(copy->GetWorld());
            ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().AdjustMoney(100, false);
            Engine::Analytics::Current().ProgressionEvent(Engine::ProgressionStatus::Complete, "LEVEL 2",
                                                          12.0);
            Engine::Preferences::SetInt("LevelToLoad", 3);
            Engine::Preferences::Flush();
        }
    }
    if (copy) {
        if (copyOutcome)
            *copyOutcome = copy->Result();
        EXPECT_FALSE(copy->Haptics().Played().empty()) << "the copy's unscrews played to its own device";
        EXPECT_EQ(copy->Analytics().Events().size(), 1u) << "the copy reported to its own analytics";
        EXPECT_TRUE(std::filesystem::exists(copy->DataDirectory() / Engine::Preferences::FileName));
    }
    copy.reset();
    Observed seen;
    seen.hash = Engine::Testing::StateHash(game.GetWorld());
    seen.listeners = Listeners();
    seen.money = ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().Money();
    Engine::Preferences::Flush();
    seen.saveFile = ReadFile(game.DataDirectory() / "save.json");
    seen.preferencesFile = ReadFile(game.DataDirectory() / Engine::Preferences::FileName);
    seen.analytics = analyticsSeen.Events().size();
    seen.haptics = hapticsSeen.Played().size();
    seen.adverts = adsSeen.Requests().size();
    seen.logLines = game.Logs().Entries().size();
    return seen;
}

TEST(LevelCopy, ACopyOfLevelTwoPlayedToItsWinLeavesTheGameAsItWas) {
    const Observed alone = Play(false);
    Outcome copyOutcome = Outcome::Undecided;
    const Observed beside = Play(true, &copyOutcome);
    EXPECT_EQ(copyOutcome, Outcome::Won) << "the copy played to its end";
    EXPECT_EQ(beside.hash, alone.hash) << "state hash";
    EXPECT_EQ(beside.listeners, alone.listeners) << "bus listeners";
    EXPECT_EQ(beside.money, alone.money) << "wallet";
    EXPECT_EQ(beside.saveFile, alone.saveFile) << "save file";
    EXPECT_EQ(beside.preferencesFile, alone.preferencesFile) << "preferences file";
    EXPECT_EQ(beside.analytics, alone.analytics) << "analytics";
    EXPECT_EQ(beside.haptics, alone.haptics) << "haptics";
    EXPECT_EQ(beside.adverts, alone.adverts) << "advert requests";
    EXPECT_EQ(beside.logLines, alone.logLines) << "lines in the game's log";
}

}  // namespace
}  // namespace SolverTesting
