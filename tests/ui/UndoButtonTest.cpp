// The HUD's undo button on shipped levels: a tap on it, Ctrl+Z or Backspace through the engine's
// keyboard takes back the last unscrew (the level's bodies stand where they stood before it), and
// the button shows faded and refuses taps while there is nothing it can take back: before the
// first move, after the result, and while the escape cat is carried over a ramp.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/physics/RigidBody.h"
#include "engine/testing/StateHash.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"
#include "game/flow/FlowGame.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "game/undo/UndoHistory.h"
#include "ui/MapPanel.h"
#include "ui/ScenarioInstructionPanel.h"
#include "ui/UndoButton.h"

namespace UiTests {
namespace {

using Engine::Key;
using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;

// A shipped level with its canvas, loaded beside the first scene and in play, the HUD open.
struct LevelWithHud {
    // The map's play button is tapped, as a player starts the level, and the instruction that
    // opens over the view is tapped away.
    explicit LevelWithHud(const std::string& scene) : game(ShippedBuild()) {
        game.WriteShippedLevel(scene);
        game.Start();
        loaded = game.StepUntilLoaded();
        if (!loaded)
            return;
        Engine::World& world = game.World().GetWorld();
        const Game::UI::MapPanel* map = world.FindFirst<Game::UI::MapPanel>();
        loaded = map && map->PlayLevelButton();
        if (!loaded)
            return;
        Tap(map->PlayLevelButton()->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center());
        game.World().StepSeconds(1.5f);
        if (const auto* instruction = world.FindFirst<Game::UI::ScenarioInstructionPanel>();
            instruction && instruction->IsOpen())
            Tap({Engine::Screen::Width() / 2.0f, Engine::Screen::Height() * 0.9f});
        game.World().StepSeconds(0.5f);
        history = world.FindFirst<Game::Undo::UndoHistory>();
        button = world.FindFirst<Game::UI::UndoButton>();
    }
    // Every rigid body's pose: what a move changes and an undo puts back.
    std::uint64_t BodyHash() {
        Engine::Testing::StateHasher hasher;
        for (Engine::RigidBody* body :
             game.World().GetWorld().FindAll<Engine::RigidBody>(Engine::Include::Inactive))
            hasher.Add(body->GetTransform().Position()).Add(body->GetTransform().Rotation());
        return hasher.Value();
    }
    Game::Structures::Connector& FirstConnected() {
        for (const auto& entry : Game::Structures::Structure::I().Connectors()) {
            if (Game::Structures::Connector* connector = entry.Get(); connector && connector->IsConnected())
                return *connector;
        }
        throw std::logic_error("no connector holds");
    }
    // What the player sees of the button: full (it can be pressed) or faded (it refuses taps).
    bool LooksAvailable() {
        const Engine::Button* control = button->Owner().GetComponent<Engine::Button>();
        const Engine::CanvasGroup* group = button->Owner().GetComponent<Engine::CanvasGroup>();
        return control->Interactable() && group->Alpha() == 1.0f;
    }
    bool LooksUnavailable() {
        const Engine::Button* control = button->Owner().GetComponent<Engine::Button>();
        const Engine::CanvasGroup* group = button->Owner().GetComponent<Engine::CanvasGroup>();
        return !control->Interactable() && group->Alpha() == Game::UI::UndoButton::DisabledAlpha;
    }
    void TapButton() {
        const glm::vec2 at = button->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center();
        Tap(at);
    }
    void Tap(glm::vec2 at) {
        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        fingers.Down(0, at);
        game.World().Step();
        fingers.Up(0);
        game.World().Step();
    }
    void PressKeys(const std::vector<Key>& keys) {
        for (Key key : keys)
            Engine::Input::Get().ReportKey(key, true);
        game.World().Step();
        for (Key key : keys)
            Engine::Input::Get().ReportKey(key, false);
        game.World().Step();
    }

    FlowGame game;
    bool loaded = false;
    Game::Undo::UndoHistory* history = nullptr;
    Game::UI::UndoButton* button = nullptr;
};

TEST(UndoButton, ATapCtrlZOrBackspaceTakesBackTheLastUnscrew) {
    // Prediction: on level 1, half a second after an unscrew (parts still falling), each of these
    // takes the move back within its frames: every body stands where it stood before the unscrew
    // and the connector holds again. Z without Ctrl does nothing.
    struct Case {
        const char* label;
        bool tap;
        std::vector<Key> keys;
        bool undoes;
    } cases[] = {
        {"a tap on the button", true, {}, true},
        {"Backspace", false, {Key::Backspace}, true},
        {"left Ctrl+Z", false, {Key::LeftCtrl, Key::Z}, true},
        {"right Ctrl+Z", false, {Key::RightCtrl, Key::Z}, true},
        {"Z alone", false, {Key::Z}, false},
    };
    for (const Case& c : cases) {
        LevelWithHud level("scenes/level-1.json");
        ASSERT_TRUE(level.loaded) << c.label;
        ASSERT_NE(level.button, nullptr) << c.label << ": the HUD has no undo button";
        ASSERT_TRUE(level.button->Owner().ActiveInHierarchy()) << c.label << ": the undo button is hidden";
        Game::Structures::Connector& connector = level.FirstConnected();
        const std::uint64_t before = level.BodyHash();
        connector.Unscrew(1.0f, 1.0f);
        level.game.World().StepSeconds(0.5f);
        ASSERT_NE(level.BodyHash(), before) << c.label << ": the unscrew moved nothing";
        if (c.tap)
            level.TapButton();
        else
            level.PressKeys(c.keys);
        if (c.undoes) {
            EXPECT_EQ(level.history->UndoCount(), 1) << c.label;
            EXPECT_TRUE(connector.IsConnected()) << c.label;
            EXPECT_EQ(level.history->Moves(), 0u) << c.label;
            // The undo came in the first frame; the level at rest before the move stays at rest.
            EXPECT_EQ(level.BodyHash(), before) << c.label << ": the bodies are not where they were";
        } else {
            EXPECT_EQ(level.history->UndoCount(), 0) << c.label;
            EXPECT_FALSE(connector.IsConnected()) << c.label;
        }
    }
}

TEST(UndoButton, TheButtonIsFadedAndRefusesTapsWhileNothingCanBeTakenBack) {
    // Prediction: level 1 before its first move, faded; after a move, full; after its undo, faded
    // again. Level 7: full after the ramp's bolt comes out, faded while the cat is carried over
    // the ramp (an undo is refused then), and a tap does nothing.
    {
        LevelWithHud level("scenes/level-1.json");
        ASSERT_TRUE(level.loaded);
        EXPECT_TRUE(level.LooksUnavailable()) << "before the first move";
        level.FirstConnected().Unscrew(1.0f, 1.0f);
        level.game.World().Step();
        EXPECT_TRUE(level.LooksAvailable()) << "after a move";
        level.TapButton();
        EXPECT_EQ(level.history->UndoCount(), 1);
        EXPECT_TRUE(level.LooksUnavailable()) << "after the undo of the only move";
    }

    LevelWithHud escape("scenes/level-7.json");
    ASSERT_TRUE(escape.loaded);
    escape.FirstConnected().Unscrew(1.0f, 1.0f);
    escape.game.World().Step();
    EXPECT_TRUE(escape.LooksAvailable()) << "level 7 after the ramp's bolt came out";
    const auto crossing = [&] {
        for (const auto* walker : escape.game.World().GetWorld().FindAll<Game::Scenarios::NavSlopeWalker>()) {
            if (walker->IsWalking())
                return true;
        }
        return false;
    };
    int frames = 0;
    while (!crossing() && frames < 60 * 10) {
        escape.game.World().Step();
        ++frames;
    }
    ASSERT_TRUE(crossing()) << "the cat never reached the ramp";
    escape.game.World().Step();
    EXPECT_EQ(escape.history->WhyNot(), "the character is crossing a slope");
    EXPECT_TRUE(escape.LooksUnavailable()) << "while the cat crosses the ramp";
    escape.TapButton();
    EXPECT_EQ(escape.history->UndoCount(), 0) << "a tap on the faded button took a move back";
}

}  // namespace
}  // namespace UiTests
