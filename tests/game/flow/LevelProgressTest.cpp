// The player's progress through the shipped first scene and the flow test level: the number on
// screen is the player's level (it moves only when a new level starts after a win), a win commits
// its coins and the level it reaches together, a kill at any point of that leaves the state before
// or after the win, and a save that cannot be written shows the win, tells the player and goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/saves/CurrencySaveManager.h"
#include "core/saves/SaveFaults.h"
#include "engine/core/Time.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveFile.h"
#include "engine/storage/StorageTestSupport.h"
#include "game/flow/FlowGame.h"
#include "game/flow/LevelProgress.h"
#include "ui/SaveFaultToast.h"
#include "ui/WinPanel.h"

namespace Game::Flow::Testing {
namespace {

using CoreTemplate::Scripts::CurrencySaveManager;
using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::SaveFaults;

constexpr const char* LevelKey = SceneController::LevelToLoadKey;
constexpr const char* DisplayedKey = GameSceneController::LevelToLoadDisplayedKey;

void Publish(GameStateEventType state) {
    GameStateEventBus::Publish(state, state);
}

/// Coins held according to the save file on disk (-1: none saved).
std::int32_t SavedMoney() {
    if (!Engine::SaveFile::HasKey(CurrencySaveManager::key))
        return -1;
    return Engine::SaveFile::LoadJson(CurrencySaveManager::key).at("money").get<std::int32_t>();
}

/// A game on one data directory that can be relaunched: the process's memory (preferences held,
/// values kept unsaved) is dropped and the first scene loaded afresh.
class Player {
public:
    explicit Player(int scenes) : _scenes(scenes), _data(_folder.DataDirectory() / "data") {
        SaveFaults::Reset();
        Launch();
    }
    ~Player() {
        _game.reset();
        SaveFaults::Reset();
        Engine::AtomicFile::ClearInjectedFailure();
    }

    void Launch() {
        _game.reset();
        Engine::Preferences::Reload();
        SaveFaults::Reset();
        _game = std::make_unique<FlowGame>(BuildOf(_scenes), _data);
        _game->Start();
        EXPECT_TRUE(_game->StepUntilLoaded()) << "the first load did not finish";
    }
    void Retry() {
        _game->Loader().ReloadScene();
        EXPECT_TRUE(_game->StepUntilLoaded());
    }
    void Next() {
        _game->Loader().LoadNextLevel();
        EXPECT_TRUE(_game->StepUntilLoaded());
    }
    void Win() {
        Publish(GameStateEventType::GameplayDefault);
        Publish(GameStateEventType::WinGame);
    }
    FlowGame& Game() { return *_game; }
    const std::filesystem::path& Data() const { return _data; }

private:
    int _scenes;
    Engine::Testing::TestWorld _folder;  // for a data directory that outlives each launch
    std::filesystem::path _data;
    std::unique_ptr<FlowGame> _game;
};

// Prediction: the number shown is 1 + the levels won and left by Next; retries, replays and
// relaunches keep it; a win is paid in full every time, the progress it reaches is stored at once.
TEST(LevelProgress, TheDisplayedNumberIsThePlayersLevel) {
    enum class Do { Retry, Relaunch, Win, Next };
    struct Step {
        Do action;
        const char* label;
        std::int32_t level;      // loaded afterwards (0: a level drawn from 2..3)
        std::int32_t displayed;  // on screen afterwards
        std::int32_t money;      // in the save file afterwards (-1: nothing saved yet)
    } steps[] = {
        {Do::Retry, "retry level 1", 1, 1, 0},
        {Do::Relaunch, "relaunch before any win", 1, 1, 0},
        {Do::Win, "win level 1", 1, 1, 100},
        {Do::Retry, "replay level 1 after its win", 1, 1, 100},
        {Do::Win, "win the replay", 1, 1, 200},
        {Do::Relaunch, "relaunch after the win, before Next", 2, 2, 200},
        {Do::Retry, "retry level 2", 2, 2, 200},
        {Do::Relaunch, "relaunch mid-level", 2, 2, 200},
        {Do::Win, "win level 2", 2, 2, 300},
        {Do::Next, "next: level 3", 3, 3, 300},
        {Do::Win, "win the last level", 3, 3, 400},
        {Do::Next, "next: the draw after the last", 0, 4, 400},
        {Do::Relaunch, "relaunch on the drawn level", 0, 4, 400},
    };
    Player player(4);
    EXPECT_EQ(player.Game().LoadedLevel(), 1);
    EXPECT_EQ(player.Game().Loader().LevelToLoadDisplayed(), 1) << "a fresh install shows level 1";
    std::int32_t drawn = -1;
    std::size_t events = 0;
    for (const Step& step : steps) {
        switch (step.action) {
            case Do::Retry:
                player.Retry();
                break;
            case Do::Relaunch:
                player.Launch();
                events = 0;
                break;
            case Do::Win:
                player.Win();
                break;
            case Do::Next:
                player.Next();
                break;
        }
        FlowGame& game = player.Game();
        const std::int32_t loaded = game.LoadedLevel();
        if (step.level == 0) {
            EXPECT_GE(loaded, 2) << step.label;
            EXPECT_LE(loaded, 3) << step.label;
            if (drawn != -1) {
                EXPECT_EQ(loaded, drawn) << step.label << ": a relaunch starts on the level drawn";
            }
            drawn = loaded;
        } else {
            EXPECT_EQ(loaded, step.level) << step.label;
        }
        EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), step.displayed) << step.label;
        EXPECT_EQ(SavedMoney(), step.money) << step.label;
        if (step.action == Do::Win) {
            ASSERT_EQ(game.analytics->Events().size(), ++events) << step.label;
            EXPECT_EQ(game.analytics->Events().back().name, "LEVEL " + std::to_string(step.displayed))
                << step.label << ": analytics names the level being played";
            EXPECT_EQ(FlowGame::Pref(DisplayedKey), step.displayed + 1)
                << step.label << ": the win stores the next level's number at once";
        }
    }
}

// Prediction: the time analytics reports is the game time since the level (or its retry) finished
// loading, not since launch.
TEST(LevelProgress, ALevelsTimeCountsFromItsStart) {
    Player player(3);
    FlowGame& game = player.Game();
    game.World().Step(120);  // 2 s on level 1 before giving up on it
    player.Retry();
    const double retryStart = Engine::Time::GameTime();
    game.World().Step(90);  // 1.5 s into the retry
    Publish(GameStateEventType::LoseGame);
    ASSERT_EQ(game.analytics->LevelSeconds().size(), 1u);
    EXPECT_NEAR(game.analytics->LevelSeconds()[0], Engine::Time::GameTime() - retryStart, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(game.analytics->LevelSeconds()[0], 1.5, 2.0 / 60.0) << "the level's own time";
}

// Prediction: the win's coins and the level it reaches are one commit of the save file. Killing the
// game at any point of the win leaves either both (after) or neither (before); a relaunch after a
// kill that beat the preferences' copy takes the save file's record, so the level is not paid again.
TEST(LevelProgress, AWinCommitsItsCoinsAndItsProgressTogether) {
    Player player(4);
    const std::filesystem::path prefs = player.Data() / Engine::Preferences::FileName;
    Engine::Preferences::Flush();
    const std::string prefsBefore = StorageTestSupport::ReadText(prefs);
    player.Win();
    const nlohmann::json saved =
        nlohmann::json::parse(StorageTestSupport::ReadText(player.Data() / "save.json"));
    EXPECT_EQ(saved["playerSaveData"]["money"], 100);
    EXPECT_EQ(saved[LevelProgress::key],
              nlohmann::json::parse(R"({"levelToLoad": 2, "levelToLoadDisplayed": 2})"))
        << "the same file, written once, holds the coins and the level they paid for";
    EXPECT_EQ(FlowGame::Pref(LevelKey), 2);
    EXPECT_EQ(FlowGame::Pref(DisplayedKey), 2);

    // Killed after the commit, before the preferences reached the disk.
    Engine::Preferences::Reload();
    StorageTestSupport::WriteText(prefs, prefsBefore);
    player.Launch();
    EXPECT_EQ(player.Game().LoadedLevel(), 2) << "the win happened: the game goes on after it";
    EXPECT_EQ(player.Game().Loader().LevelToLoadDisplayed(), 2);
    EXPECT_EQ(FlowGame::Pref(DisplayedKey), 2) << "the preferences are brought up to the save file";
    player.Win();
    EXPECT_EQ(SavedMoney(), 200) << "level 2 paid once, level 1 not again";

    // Killed before the commit reached the disk: nothing of the win is stored.
    Engine::AtomicFile::InjectFailureAfter(10);
    player.Next();
    player.Win();
    player.Launch();
    EXPECT_EQ(player.Game().LoadedLevel(), 3) << "the state before the win";
    EXPECT_EQ(player.Game().Loader().LevelToLoadDisplayed(), 3);
    EXPECT_EQ(SavedMoney(), 200);
}

// Prediction: a save that cannot be written at the win changes nothing the player sees but one
// notice: the win panel opens, the coins are held, Next loads the next level, whose first save
// writes everything held.
TEST(LevelProgress, AWinOnAFullDiskIsShownToldOnceAndSavedLater) {
    Player player(4);
    FlowGame& game = player.Game();
    auto* toast = game.Find("SaveFaultCanvas").GetComponent<Game::UI::SaveFaultToast>();
    ASSERT_NE(toast, nullptr);
    game.World().Step(30);
    EXPECT_FALSE(toast->IsShown());

    Engine::AtomicFile::InjectFailureAfter(0);
    ASSERT_NO_THROW(player.Win());
    EXPECT_EQ(SavedMoney(), 0) << "the disk took nothing";
    EXPECT_EQ(
        CoreTemplate::Scripts::ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().Money(),
        100)
        << "the coins are held in memory";
    game.World().Step(1);
    EXPECT_TRUE(toast->IsShown());
    EXPECT_EQ(toast->ShownText(), "Progress could not be saved: the disk is full");
    EXPECT_TRUE(game.World().Logs().Contains(Engine::LogLevel::Error, "No space left on device"));

    game.World().Step(4 * 60);  // the win panel opens 3.8 s after the win
    auto* win = game.Find("WinPanel").GetComponent<Game::UI::WinPanel>();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->Owner().ActiveInHierarchy()) << "the win panel opened";
    ASSERT_NE(win->NextButton(), nullptr);
    win->NextButton()->OnClick.Invoke();
    ASSERT_TRUE(game.StepUntilLoaded());
    EXPECT_EQ(game.LoadedLevel(), 2);
    EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), 2);
    EXPECT_EQ(SavedMoney(), 100) << "the next level's wallet saved what the disk missed";
    game.World().Step(7 * 60);
    EXPECT_FALSE(toast->IsShown()) << "the notice goes after a while";
    EXPECT_FALSE(SaveFaults::TakeNotice()) << "told once";
}

}  // namespace
}  // namespace Game::Flow::Testing
