// The main canvas turns game states into screens: the gameplay display when play starts, the win
// and lose screens after their delays of game time, and the way out of a finished level.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/flow/SceneController.h"
#include "ui/BoosterButtonsPanel.h"
#include "ui/CanvasFixture.h"
#include "ui/DemolitionGameplayPanel.h"
#include "ui/LosePanel.h"
#include "ui/MainCanvas.h"
#include "ui/MainMenuPanel.h"
#include "ui/MapPanel.h"
#include "ui/SpecialGameplayPanel.h"
#include "ui/WinPanel.h"

namespace UiTests {
namespace {

using CoreTemplate::Scripts::GameStateEventType;
using Game::UI::BoosterButtonsPanel;
using Game::UI::DemolitionGameplayPanel;
using Game::UI::LosePanel;
using Game::UI::WinPanel;

class ScreenFlowTest : public CanvasFixture {
protected:
    /// Loads the level and taps the map's play button.
    void Play(const LevelSetup& setup = {}) {
        Load(setup);
        Tap(*Get<Game::UI::MapPanel>().PlayLevelButton());
        ASSERT_TRUE(Shown(Get<DemolitionGameplayPanel>())) << "play on a default level opens the HUD";
        ASSERT_TRUE(Shown(Get<BoosterButtonsPanel>())) << "the HUD brings the booster buttons";
        recorder->states.clear();
    }
};

// Checkpoints after the end of the level, seconds of game time: what is shown at each.
struct Checkpoint {
    float seconds;
    bool hud;
    bool boosters;
    bool endScreen;
};

TEST_F(ScreenFlowTest, WinClosesTheHudAfterTwoSecondsAndOpensTheWinScreenAfterThreePointEight) {
    Play();
    Publish(GameStateEventType::WinGame);
    const Checkpoint checkpoints[] = {
        {0.00f, true, true, false},   {1.95f, true, true, false},  {2.05f, false, false, false},
        {3.75f, false, false, false}, {3.85f, false, false, true}, {6.00f, false, false, true},
    };
    float elapsed = 0.0f;
    for (const Checkpoint& c : checkpoints) {
        Wait(c.seconds - elapsed);
        elapsed = c.seconds;
        EXPECT_EQ(Shown(Get<DemolitionGameplayPanel>()), c.hud) << "HUD at +" << c.seconds << " s";
        EXPECT_EQ(Shown(Get<BoosterButtonsPanel>()), c.boosters) << "boosters at +" << c.seconds << " s";
        EXPECT_EQ(Shown(Get<WinPanel>()), c.endScreen) << "win screen at +" << c.seconds << " s";
        EXPECT_FALSE(Shown(Get<LosePanel>())) << "lose screen at +" << c.seconds << " s";
    }
    EXPECT_EQ(ReportErrors(), 0u);
}

// A loss and the developer key L close the HUD at once and show the lose screen three seconds
// later; the key publishes nothing, so the game state stays as it was and no loss is reported.
TEST_F(ScreenFlowTest, LossAndTheLoseKeyCloseTheHudNowAndOpenTheLoseScreenAfterThreeSeconds) {
    struct Case {
        const char* name;
        bool key;
    } cases[] = {{"LoseGame", false}, {"key L", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play();
        if (c.key) {
            Engine::Input::Get().ReportKey(Game::UI::MainCanvas::LoseKey, true);
            World().Step();
            Engine::Input::Get().ReportKey(Game::UI::MainCanvas::LoseKey, false);
        } else {
            Publish(GameStateEventType::LoseGame);
        }
        EXPECT_FALSE(Shown(Get<DemolitionGameplayPanel>())) << "HUD right after";
        EXPECT_FALSE(Shown(Get<BoosterButtonsPanel>())) << "boosters right after";
        const Checkpoint checkpoints[] = {{2.95f, false, false, false}, {3.05f, false, false, true}};
        float elapsed = 0.0f;
        for (const Checkpoint& point : checkpoints) {
            Wait(point.seconds - elapsed);
            elapsed = point.seconds;
            EXPECT_EQ(Shown(Get<LosePanel>()), point.endScreen)
                << "lose screen at +" << point.seconds << " s";
            EXPECT_FALSE(Shown(Get<WinPanel>())) << "win screen at +" << point.seconds << " s";
        }
        if (c.key) {
            EXPECT_TRUE(recorder->states.empty())
                << "states published after the key: " << recorder->states.size();
        } else {
            EXPECT_EQ(recorder->states, std::vector<GameStateEventType>{GameStateEventType::LoseGame});
        }
        EXPECT_EQ(ReportErrors(), 0u);
    }
}

// The level kind announced at load decides which state the play button publishes and which
// gameplay display opens; both bring the booster buttons.
TEST_F(ScreenFlowTest, TheLoadedLevelKindChoosesTheGameplayStateAndDisplay) {
    using CoreTemplate::Scripts::ScenarioType;
    struct Case {
        ScenarioType kind;
        GameStateEventType published;
        bool demolitionHud;
        bool specialHud;
    } cases[] = {
        {ScenarioType::Special, GameStateEventType::GameplaySpecial, false, true},
        {ScenarioType::Default, GameStateEventType::GameplayDefault, true, false},
    };
    for (const Case& c : cases) {
        const char* name = c.kind == ScenarioType::Special ? "Special" : "Default";
        SCOPED_TRACE(name);
        Load();
        CoreTemplate::Scripts::SceneLoadEventBus::Publish(CoreTemplate::Scripts::SceneLoadEventType::Load,
                                                          CoreTemplate::Scripts::SceneLoadData(c.kind));
        recorder->states.clear();
        Tap(*Get<Game::UI::MapPanel>().PlayLevelButton());
        EXPECT_EQ(recorder->states, std::vector<GameStateEventType>{c.published});
        EXPECT_EQ(Shown(Get<DemolitionGameplayPanel>()), c.demolitionHud);
        EXPECT_EQ(Shown(Get<Game::UI::SpecialGameplayPanel>()), c.specialHud);
        EXPECT_TRUE(Shown(Get<BoosterButtonsPanel>()));
        EXPECT_FALSE(Shown(Get<Game::UI::MapPanel>())) << "map after play";
        EXPECT_FALSE(Shown(Get<Game::UI::MainMenuPanel>())) << "menu after play";
        EXPECT_EQ(ReportErrors(), 0u);
    }
}

// The buttons of the end screens close their screen before the loader starts; the loader shows
// its loading panel as its first step.
TEST_F(ScreenFlowTest, EndScreenButtonsCloseTheirScreenBeforeTheLoaderStarts) {
    enum class Screen { Win, Lose };
    enum class Action { Next, Replay };
    struct Case {
        const char* name;
        Screen screen;
        Action action;
    } cases[] = {{"win: next", Screen::Win, Action::Next},
                 {"win: replay", Screen::Win, Action::Replay},
                 {"lose: retry", Screen::Lose, Action::Replay}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(LevelSetup().Level(2));
        Publish(c.screen == Screen::Win ? GameStateEventType::WinGame : GameStateEventType::LoseGame);
        Wait(4.0f);
        Game::UI::Panel& screen =
            c.screen == Screen::Win ? static_cast<Game::UI::Panel&>(Get<WinPanel>()) : Get<LosePanel>();
        ASSERT_TRUE(Shown(screen));

        Engine::SceneObject* loading = nullptr;
        World().GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
            if (object.Name() == "LoadingPanel")
                loading = const_cast<Engine::SceneObject*>(&object);
            return loading == nullptr;
        });
        ASSERT_NE(loading, nullptr);
        bool loadingWhenClosed = true;
        screen.OnClose.Add(Engine::Delegate<>([&] { loadingWhenClosed = loading->ActiveSelf(); }));

        const char* button = c.action == Action::Next  ? "Card/NextButton"
                             : c.screen == Screen::Win ? "Card/ReplayButton"
                                                       : "Card/RetryButton";
        Tap(*Object((c.screen == Screen::Win ? "WinPanel/" : "LosePanel/") + std::string(button))
                 .GetComponent<Engine::Button>());
        EXPECT_FALSE(loadingWhenClosed) << "the loading panel was already up when the screen closed";
        EXPECT_FALSE(Shown(screen)) << "screen after the tap";
        EXPECT_TRUE(loading->ActiveSelf()) << "the loader started";
        if (c.action == Action::Replay) {
            EXPECT_EQ(Game::Flow::SceneController::I().LevelToLoad(), 2) << "replay keeps the level";
        }
    }
}

}  // namespace
}  // namespace UiTests
