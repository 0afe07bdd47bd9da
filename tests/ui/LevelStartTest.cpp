// Where a level begins: a shipped level started alone, as `--scene` starts it, opens in play with
// the menu closed (the kind of the level choosing the display), unless nobody asked for it, and it
// counts as its own place in the build list (its number shown, the tutorial hand only on the
// first); the first scene's own flow keeps its menu first even when asked.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiRect.h"
#include "game/flow/FlowGame.h"
#include "testing/GameTestWorld.h"
#include "ui/DemolitionGameplayPanel.h"
#include "ui/MainCanvas.h"
#include "ui/MainMenuPanel.h"
#include "ui/RestartButton.h"
#include "ui/SpecialGameplayPanel.h"
#include "ui/TutorialHandPanel.h"
#include "ui/WinPanel.h"

namespace UiTests {
namespace {

template <typename T>
bool Shown() {
    const T* panel = Engine::World::Current().FindFirst<T>(Engine::Include::Inactive);
    return panel && panel->Owner().ActiveInHierarchy();
}

struct Screens {
    bool menu, demolition, special, hand;
};

Screens Seen() {
    return {Shown<Game::UI::MainMenuPanel>(), Shown<Game::UI::DemolitionGameplayPanel>(),
            Shown<Game::UI::SpecialGameplayPanel>(), Shown<Game::UI::TutorialHandPanel>()};
}

void ExpectScreens(const Screens& seen, const Screens& expected, const std::string& label) {
    EXPECT_EQ(seen.menu, expected.menu) << label << ": main menu";
    EXPECT_EQ(seen.demolition, expected.demolition) << label << ": demolition display";
    EXPECT_EQ(seen.special, expected.special) << label << ": special display";
    EXPECT_EQ(seen.hand, expected.hand) << label << ": tutorial hand";
}

TEST(LevelStart, ALevelStartedAloneOpensInPlayWhenAsked) {
    struct Case {
        const char* label;
        const char* scene;
        bool openInPlay;
        Screens expected;
        std::int32_t displayed;
    } cases[] = {
        {"level 1 alone, in play", "scenes/level-1.json", true, {false, true, false, true}, 1},
        {"level 4 (special) alone, in play", "scenes/level-4.json", true, {false, false, true, false}, 4},
        {"level 2 alone, not asked", "scenes/level-2.json", false, {true, false, false, false}, 2},
    };
    for (const Case& c : cases) {
        Game::Testing::GameTestWorld world;
        Game::UI::MainCanvas::SetOpenInPlay(c.openInPlay);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(c.scene);
        world.Step(3);
        ExpectScreens(Seen(), c.expected, c.label);
        ASSERT_NE(Game::UI::MainCanvas::Existing(), nullptr) << c.label;
        EXPECT_EQ(Game::UI::MainCanvas::Existing()->LevelDisplayed(), c.displayed)
            << c.label << ": number shown";
        EXPECT_FALSE(Game::UI::MainCanvas::OpenInPlay()) << c.label << ": the request is used up";
    }
}

// A level started alone has no level loader behind it, yet its buttons still lead somewhere: the
// restart button plays it again and the win card's next button goes on to the following level of
// the build list (round to the first after the last), each again in play.
TEST(LevelStart, ALevelStartedAloneRestartsAndGoesOnByItsButtons) {
    enum class Button { Restart, Next };
    const std::int32_t last =
        Engine::BuildList::Load(Engine::Application::ContentDirectory() / "build.json").Count() - 1;
    struct Case {
        const char* label;
        std::int32_t level;
        Button button;
        std::int32_t then;
    } cases[] = {{"restart", 2, Button::Restart, 2},
                 {"next", 2, Button::Next, 3},
                 {"next after the last", last, Button::Next, 1}};
    for (const Case& c : cases) {
        Game::Testing::GameTestWorld world;
        Game::UI::MainCanvas::SetOpenInPlay(true);
        Engine::SceneManager& scenes = world.GetWorld().GetSystem<Engine::SceneManager>();
        scenes.LoadSceneFile(scenes.Build().ScenePath(c.level));
        // Half a second in play before the finger, as a player's: a drop level's first frames
        // still open it in play, and a click on them raced that.
        world.Step(30);
        const Game::UI::MainCanvas* before = Game::UI::MainCanvas::Existing();
        Engine::SceneObject* target = nullptr;
        if (c.button == Button::Restart) {
            target = &Engine::World::Current().FindFirst<Game::UI::RestartButton>()->Owner();
        } else {
            Engine::World::Current().FindFirst<Game::UI::WinPanel>(Engine::Include::Inactive)->Open();
            world.Step();
            Engine::World::Current().VisitObjects(Engine::Include::ActiveOnly,
                                                  [&](const Engine::SceneObject& object) {
                                                      if (object.Name() == "NextButton")
                                                          target = const_cast<Engine::SceneObject*>(&object);
                                                      return target == nullptr;
                                                  });
        }
        ASSERT_NE(target, nullptr) << c.label;
        const glm::vec2 point = target->GetComponent<Engine::UiRect>()->ScreenRect().Center();
        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        fingers.Down(0, point);
        world.Step();
        fingers.Up(0);
        world.Step(4);
        const Game::UI::MainCanvas* after = Game::UI::MainCanvas::Existing();
        ASSERT_NE(after, nullptr) << c.label;
        EXPECT_NE(after, before) << c.label << ": a new level's canvas";
        EXPECT_EQ(Game::UI::MainCanvas::Existing()->LevelDisplayed(), c.then) << c.label << ": the level now";
        EXPECT_FALSE(Shown<Game::UI::MainMenuPanel>()) << c.label << ": in play";
        EXPECT_FALSE(world.Logs().Contains("nothing is loaded")) << c.label;
    }
}

TEST(LevelStart, TheFirstScenesFlowKeepsItsMenuFirstWhenAsked) {
    Game::Flow::Testing::FlowGame game(Game::Flow::Testing::ShippedBuild());
    Game::UI::MainCanvas::SetOpenInPlay(true);
    game.Start();
    ASSERT_TRUE(game.StepUntilLoaded());
    game.World().Step(3);
    ExpectScreens(Seen(), {true, false, false, false}, "the first scene's level");
}

}  // namespace
}  // namespace UiTests
