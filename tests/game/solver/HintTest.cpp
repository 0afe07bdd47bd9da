// Pressing the hint on a shipped drop level (level 6, started as `--scene` starts it): the answer
// comes within frames, the hinted connector's rings pulse and the hand points at it, UseHint is
// published and one hint is spent; the connector keeps the level winnable (unscrewed, the level is
// won without the subject ever reaching a wrong target); a tap elsewhere ends the hint; once the
// level is decided, no hint is shown and none is spent.

#include <gtest/gtest.h>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/World.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiRect.h"
#include "game/effects/GrabHighlight.h"
#include "game/effects/HintHighlight.h"
#include "game/scenarios/ScenarioManager.h"
#include "game/solver/HintSolver.h"
#include "game/structures/Connector.h"
#include "testing/GameTestWorld.h"
#include "ui/BoosterButtonsPanel.h"
#include "ui/MainCanvas.h"
#include "ui/TutorialHandPanel.h"

namespace SolverTesting {
namespace {

using namespace CoreTemplate::Scripts;
using Game::Effects::HintHighlight;

struct Results {
    Results() {
        ScenarioEventBus::Subscribe(ScenarioEventType::Success, this, &Results::Won);
        ScenarioEventBus::Subscribe(ScenarioEventType::Failed, this, &Results::Lost);
    }
    ~Results() {
        ScenarioEventBus::Unsubscribe(ScenarioEventType::Success, this, &Results::Won);
        ScenarioEventBus::Unsubscribe(ScenarioEventType::Failed, this, &Results::Lost);
    }
    void Won() { ++won; }
    void Lost() { ++lost; }
    int won = 0, lost = 0;
};

struct UseHints {
    UseHints() { PerksEventBus::Subscribe(PerksEventType::UseHint, this, &UseHints::Heard); }
    ~UseHints() { PerksEventBus::Unsubscribe(PerksEventType::UseHint, this, &UseHints::Heard); }
    void Heard() { ++count; }
    int count = 0;
};

class HintTest : public ::testing::Test {
protected:
    HintTest() {
        Game::UI::MainCanvas::SetOpenInPlay(true);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("scenes/level-6.json");
        world.GetWorld().StartLevelClock();
        world.Step(90);
        panel = world.GetWorld().FindFirst<Game::UI::BoosterButtonsPanel>();
        EXPECT_NE(panel, nullptr);
    }
    PerksSaveData& Inventory() { return ServiceLocator::GetService<PerksSaveManager>().PerksSaveData(); }
    // Presses the hint button (as its click does) and waits for the answer.
    void PressHint() {
        panel->OnHintBoosterClicked();
        for (int frame = 0; frame < 600 && panel->HintPending(); ++frame)
            world.Step();
        world.Step();
    }
    Game::Testing::GameTestWorld world;
    Game::UI::BoosterButtonsPanel* panel = nullptr;
};

TEST_F(HintTest, AHintShowsAWinningConnectorAndCostsOneHint) {
    Inventory().AdjustHintsCount(1 - Inventory().Hint());
    UseHints used;
    Results results;
    PressHint();
    ASSERT_FALSE(panel->HintPending()) << "answered within 600 frames";
    const HintHighlight* hint = HintHighlight::Existing();
    Game::Structures::Connector* target = hint ? hint->Target() : nullptr;
    ASSERT_NE(target, nullptr) << "a connector is hinted";
    EXPECT_TRUE(target->IsConnected());
    EXPECT_EQ(used.count, 1) << "UseHint published once";
    EXPECT_EQ(Inventory().Hint(), 0) << "one hint spent";
    for (const auto* ring :
         target->Owner().GetComponentsInChildren<Game::Effects::GrabHighlight>(Engine::Include::Inactive))
        EXPECT_TRUE(ring->Pulsing()) << ring->Owner().Path();
    const auto* hand = world.GetWorld().FindFirst<Game::UI::TutorialHandPanel>(Engine::Include::Inactive);
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->FollowsHint());
    EXPECT_TRUE(hand->Owner().ActiveInHierarchy()) << "the hand shows";

    // The hint keeps the win in reach: unscrewed, the level is won.
    target->Unscrew(1.0f, 1.0f);
    world.Step();
    EXPECT_EQ(hint->Target(), nullptr) << "the hint ends with its connector";
    for (int i = 0; i < 8 && !Game::Scenarios::ScenarioManager::I().CurrentScenario()->IsComplete(); ++i) {
        world.StepSeconds(3.0f);
        Inventory().AdjustHintsCount(1);
        PressHint();
        if (Game::Structures::Connector* next = hint->Target())
            next->Unscrew(1.0f, 1.0f);
    }
    world.StepSeconds(6.0f);
    ASSERT_TRUE(Game::Scenarios::ScenarioManager::I().CurrentScenario()->IsComplete());
    EXPECT_EQ(results.won, 1) << "won following the hints";
    EXPECT_EQ(results.lost, 0) << "never on a wrong target";

    // Decided: nothing is shown and nothing spent.
    Inventory().AdjustHintsCount(1 - Inventory().Hint());
    const int before = used.count;
    PressHint();
    EXPECT_EQ(hint->Target(), nullptr);
    EXPECT_EQ(Inventory().Hint(), 1) << "the hint is kept";
    EXPECT_EQ(used.count, before);
    EXPECT_EQ(panel->MessagePanel()->Text(), Game::UI::BoosterButtonsPanel::NoWinMessage);
}

TEST_F(HintTest, ATapElsewhereEndsTheHint) {
    Inventory().AdjustHintsCount(1 - Inventory().Hint());
    PressHint();
    const HintHighlight* hint = HintHighlight::Existing();
    ASSERT_TRUE(hint && hint->Target());
    Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
    fingers.Down(0, {20.0f, 20.0f});
    world.Step();
    fingers.Up(0);
    world.Step(3);
    EXPECT_EQ(hint->Target(), nullptr) << "a tap in the corner ended the hint";
}

}  // namespace
}  // namespace SolverTesting
