// Where a level begins: a shipped level started alone, as `--scene` starts it, opens in play with
// the menu closed (the kind of the level choosing the display), unless nobody asked for it; the
// first scene's own flow keeps its menu first even when asked.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/FlowGame.h"
#include "game/testing/GameTestWorld.h"
#include "ui/DemolitionGameplayPanel.h"
#include "ui/MainCanvas.h"
#include "ui/MainMenuPanel.h"
#include "ui/SpecialGameplayPanel.h"
#include "ui/TutorialHandPanel.h"

namespace UiTests {
namespace {

template <typename T>
bool Shown() {
    const T* panel = Engine::World::Current().FindFirst<T>(Engine::Include::Inactive);
    return panel && panel->Owner().ActiveInHierarchy();
}

struct Screens {
    bool menu, demolition, special;
    int hand;  // 1 shown, 0 hidden, -1 not looked at
};

Screens Seen() {
    return {Shown<Game::UI::MainMenuPanel>(), Shown<Game::UI::DemolitionGameplayPanel>(),
            Shown<Game::UI::SpecialGameplayPanel>(), Shown<Game::UI::TutorialHandPanel>() ? 1 : 0};
}

void ExpectScreens(const Screens& seen, const Screens& expected, const std::string& label) {
    EXPECT_EQ(seen.menu, expected.menu) << label << ": main menu";
    EXPECT_EQ(seen.demolition, expected.demolition) << label << ": demolition display";
    EXPECT_EQ(seen.special, expected.special) << label << ": special display";
    if (expected.hand >= 0) {
        EXPECT_EQ(seen.hand, expected.hand) << label << ": tutorial hand";
    }
}

TEST(LevelStart, ALevelStartedAloneOpensInPlayWhenAsked) {
    struct Case {
        const char* label;
        const char* scene;
        bool openInPlay;
        Screens expected;
    } cases[] = {
        {"level 1 alone, in play", "scenes/level-1.json", true, {false, true, false, true}},
        {"level 3 (special) alone, in play", "scenes/level-3.json", true, {false, false, true, -1}},
        {"level 2 alone, not asked", "scenes/level-2.json", false, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        Game::Testing::GameTestWorld world;
        Game::UI::MainCanvas::SetOpenInPlay(c.openInPlay);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(c.scene);
        world.Step(3);
        ExpectScreens(Seen(), c.expected, c.label);
        EXPECT_FALSE(Game::UI::MainCanvas::OpenInPlay()) << c.label << ": the request is used up";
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
