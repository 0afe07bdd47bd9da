// The scenario framework and the demolish goal in a real level: the flow test level (its gate of
// four screw connectors), loaded by the shipped first scene, or a variant of it written by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cameras/CameraBrain.h"
#include "cameras/FollowCameraComponent.h"
#include "core/events/BusRecorder.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/Time.h"
#include "engine/storage/SaveFile.h"
#include "engine/ui/RichTextLabel.h"
#include "game/flow/FlowGame.h"
#include "game/scenarios/DemolishScenario.h"
#include "game/scenarios/ScenarioManager.h"
#include "game/structures/Connector.h"
#include "ui/ScenarioInstructionPanel.h"

namespace Game::Scenarios::Testing {
namespace {

using CoreTemplate::Scripts::DemolishData;
using CoreTemplate::Scripts::DemolishEventBus;
using CoreTemplate::Scripts::DemolishEventType;
using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioEventType;
using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;

/// A scenario whose result the test decides.
class ScriptedScenario : public ScenarioBase {
public:
    // Results go through the base's own publishing calls, so a test sees what ScenarioBase does
    // with a result without any demolish count taking part.
    ScriptedScenario() : ScenarioBase(ScenarioType::Special, 1.0f) {}
    void Succeed() { PublishSuccess(); }
    void Fail() { PublishFailed(); }
};

/// The flow test level with its scenario's fields replaced (the level base's canvas holds the
/// instruction panel).
std::string LevelWith(const std::string& scenarioFields) {
    // The argument is spliced in as raw JSON, so it has to be a complete object; "{}" keeps the
    // level base's own values. The written level holds only the base and the ground, without the
    // gate.
    return R"({"objects": [
      {"prefab": "prefabs/level/level-base.json", "overrides": {"children": {"ScenarioManager/Scenario":
        {"components": {"Game.Scenarios.DemolishScenario": {"fields": )" +
           scenarioFields + R"(}}}}}},
      {"prefab": "prefabs/structures/ground.json"}]})";
}

/// The shipped first scene and build, loaded until the level is in.
struct LevelGame {
    // Built before the constructor body runs, which leaves room to replace the level file between
    // the construction of the game and its start.
    FlowGame game{ShippedBuild()};
    explicit LevelGame(const std::string& level = "") {
        // The file has to be written before Start, which leads to the level being loaded. An empty
        // string keeps the shipped level.
        if (!level.empty())
            game.Write("scenes/flow-test-level.json", level);
        game.Start();
        // A constructor returns no value, so the fatal ASSERT form cannot be used here; a failed
        // load is recorded and the test goes on.
        EXPECT_TRUE(game.StepUntilLoaded()) << "the level did not load";
    }
    ScenarioManager& Manager() { return *game.Find("ScenarioManager").GetComponent<ScenarioManager>(); }
    // The panel's object is inactive until the instruction opens, so a search of active objects
    // alone would miss it.
    Game::UI::ScenarioInstructionPanel& InstructionPanel() {
        return *game.World().GetWorld().FindFirst<Game::UI::ScenarioInstructionPanel>(
            Engine::Include::Inactive);
    }
    // Gives an empty list, not an error, while no level scene is in.
    std::vector<Game::Structures::Connector*> Connectors() {
        return game.LevelScene() ? game.World().GetWorld().FindAll<Game::Structures::Connector>()
                                 : std::vector<Game::Structures::Connector*>{};
    }
};

// The bus takes a key and a payload, and for game states both are the same value.
void Publish(GameStateEventType state) {
    GameStateEventBus::Publish(state, state);
}

// Reads the save file itself, so a reward counts only once it has been written. A missing "money"
// entry throws and fails the test.
std::int32_t SavedMoney() {
    return Engine::SaveFile::LoadJson(CoreTemplate::Scripts::CurrencySaveManager::key)
        .at("money")
        .get<std::int32_t>();
}

// Plays the shipped level to its end by taking the connectors off one at a time, then keeps
// reporting to show that the result is final.
TEST(DemolishScenario, UnscrewingTheLastCountedConnectorWinsTheLevelOnce) {
    LevelGame level;
    ASSERT_NE(level.Manager().CurrentScenario(), nullptr);
    EXPECT_NE(dynamic_cast<DemolishScenario*>(level.Manager().CurrentScenario()), nullptr);
    const std::vector<Game::Structures::Connector*> connectors = level.Connectors();
    ASSERT_EQ(connectors.size(), 4u) << "the gate's connectors";
    // Both outcomes are recorded, so a stray failure would raise the count just as a second
    // success would.
    CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success, ScenarioEventType::Failed};
    CoreTests::PayloadBusRecorder<GameStateEventType, GameStateEventType> states{
        GameStateEventType::WinGame, GameStateEventType::LoseGame};
    Publish(GameStateEventType::GameplayDefault);

    // Refs are kept in place of the plain pointers because the world steps between unscrews; each
    // one is checked again before it is used.
    std::vector<Engine::Ref<Game::Structures::Connector>> handles(connectors.begin(), connectors.end());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        ASSERT_TRUE(handles[i]) << "connector " << i;
        handles[i]->Unscrew(1.0f, 1.0f);
        // A few frames let the detached connector be counted and reported before the results are
        // read.
        level.game.World().Step(5);
        // With four connectors, i = 0, 1 and 2 expect no event and i = 3 expects one. The count is
        // a running total, so an early win fails at the connector that caused it.
        const std::size_t expected = i + 1 == handles.size() ? 1 : 0;
        EXPECT_EQ(results.events.size(), expected) << "after " << i + 1 << " of 4";
        EXPECT_EQ(states.events.size(), expected) << "after " << i + 1 << " of 4";
    }
    EXPECT_EQ(results.events, std::vector<ScenarioEventType>{ScenarioEventType::Success});
    ASSERT_EQ(states.events.size(), 1u);
    EXPECT_EQ(states.events[0].second, GameStateEventType::WinGame) << "the payload repeats the key";
    EXPECT_TRUE(level.Manager().CurrentScenario()->IsComplete());
    // The save holds 100 here and still 100 after the extra report below, so the reward is paid
    // once.
    EXPECT_EQ(SavedMoney(), 100);

    // The parts go on falling and reporting; nothing more is decided.
    DemolishEventBus::Publish(DemolishEventType::DemolishProgressChanged, DemolishData(1.0f, 4, 4));
    level.game.World().StepSeconds(2.0f);
    EXPECT_EQ(results.events.size(), 1u);
    EXPECT_EQ(states.events.size(), 1u);
    EXPECT_EQ(SavedMoney(), 100);
}

// Each report carries a progress value, a total and a done count. {1.0, 10, 9} must not win
// although its progress is full, while {0.25, 4, 4} must, because 4 equals 4. By the same
// comparison 0 of 0 is a win.
TEST(DemolishScenario, OnlyTheTwoCountsDecide) {
    struct Case {
        const char* label;
        std::vector<DemolishData> reports;
        // Also the number of success haptics expected, since each win plays one.
        std::size_t successes;
    } cases[] = {
        {"nine of ten", {{0.1f, 10, 1}, {0.5f, 10, 5}, {0.9f, 10, 9}}, 0},
        {"ten of ten", {{0.9f, 10, 9}, {1.0f, 10, 10}}, 1},
        {"reports after the win", {{1.0f, 10, 10}, {1.0f, 10, 10}, {0.2f, 3, 3}}, 1},
        {"nothing counted", {{0.0f, 0, 0}}, 1},
        {"full progress, counts apart", {{1.0f, 10, 9}}, 0},
        {"low progress, counts equal", {{0.25f, 4, 4}}, 1},
    };
    for (const Case& c : cases) {
        // A completed scenario ignores later reports, so every case needs a freshly loaded level.
        LevelGame level;
        // With the cool-down off, a repeated cue would show up in the played list and not be held
        // back.
        level.game.World().DisableHapticsCoolDown();
        level.game.haptics->Clear();
        CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success,
                                                          ScenarioEventType::Failed};
        // The reports are published back to back and the results read with no step between, so the
        // scenario has to decide inside the publish call.
        for (const DemolishData& report : c.reports)
            DemolishEventBus::Publish(DemolishEventType::DemolishProgressChanged, report);
        EXPECT_EQ(results.events.size(), c.successes) << c.label;
        // Parentheses matter here: this is the count-and-value constructor. With zero successes
        // the list is empty, which also rules out a failure haptic.
        const std::vector<Engine::HapticFeedback> expected(c.successes, Engine::HapticFeedback::Success);
        EXPECT_EQ(level.game.haptics->Played(), expected) << c.label;
    }
}

// Checks the order as well as the outcome: a listener on the game state notes how many haptics
// have been played at the moment the state arrives.
TEST(ScenarioBase, AResultBecomesOneGameStateThenItsHaptic) {
    struct Case {
        bool success;
        GameStateEventType state;
        Engine::HapticFeedback haptic;
    } cases[] = {{true, GameStateEventType::WinGame, Engine::HapticFeedback::Success},
                 {false, GameStateEventType::LoseGame, Engine::HapticFeedback::Failure}};
    for (const Case& c : cases) {
        LevelGame level;
        // Lets the loaded level run briefly, so that haptics from its start are cleared with the
        // rest.
        level.game.World().StepSeconds(0.5f);
        level.game.haptics->Clear();
        // Added beside the level's own scenario, on the manager's object; the result comes from
        // this one alone.
        auto& scenario = level.Manager().Owner().AddComponent<ScriptedScenario>();
        std::vector<std::string> order;
        CoreTests::PayloadBusRecorder<GameStateEventType, GameStateEventType> states{
            GameStateEventType::WinGame, GameStateEventType::LoseGame};
        auto* haptics = level.game.haptics;
        // If the haptic came first, the note would read "state with 1 haptics" and the comparison
        // below would fail.
        auto note = Engine::Delegate<GameStateEventType>(&scenario, [&](GameStateEventType) {
            order.push_back("state with " + std::to_string(haptics->Played().size()) + " haptics");
        });
        GameStateEventBus::Subscribe(c.state, note);
        c.success ? scenario.Succeed() : scenario.Fail();
        // The delegate captures locals of this pass, so it has to leave the bus before they go out
        // of scope.
        GameStateEventBus::Unsubscribe(c.state, note);
        ASSERT_EQ(states.events.size(), 1u) << "success " << c.success;
        EXPECT_EQ(states.events[0], std::make_pair(c.state, c.state)) << "success " << c.success;
        EXPECT_EQ(order, std::vector<std::string>{"state with 0 haptics"}) << "success " << c.success;
        EXPECT_EQ(level.game.haptics->Played(), std::vector<Engine::HapticFeedback>{c.haptic})
            << "success " << c.success;
    }
}

// Brackets the opening moment from both sides: still closed just before the delay ends, open just
// after it.
TEST(ScenarioBase, TheInstructionOpensAfterTheDelayOnceEitherPlayStateStarts) {
    struct Case {
        const char* label;
        std::string fields;
        GameStateEventType start;
        float delay;  // seconds until the panel opens; < 0: it never opens
        std::string text;
    } cases[] = {
        {"default play",
         R"({"instructionText": {"enabled": true, "value": "Pull every bolt"}, "delayTime": 1.0})",
         GameStateEventType::GameplayDefault, 1.0f, "Pull every bolt"},
        {"special play", R"({"instructionText": {"enabled": true, "value": "Drop it"}, "delayTime": 1.0})",
         GameStateEventType::GameplaySpecial, 1.0f, "Drop it"},
        {"short delay", R"({"instructionText": {"enabled": true, "value": "Quick"}, "delayTime": 0.25})",
         GameStateEventType::GameplayDefault, 0.25f, "Quick"},
        {"no instruction", R"({"instructionText": {"enabled": false, "value": "Unseen"}, "delayTime": 1.0})",
         GameStateEventType::GameplayDefault, -1.0f, ""},
    };
    for (const Case& c : cases) {
        LevelGame level(LevelWith(c.fields));
        ScenarioBase* scenario = level.Manager().CurrentScenario();
        ASSERT_NE(scenario, nullptr) << c.label;
        auto& panel = level.InstructionPanel();
        // Looked up while the panel is still closed, hence the search through inactive objects.
        auto& label = *panel.Owner().GetComponentInChildren<Engine::RichTextLabel>(Engine::Include::Inactive);
        Publish(c.start);
        EXPECT_EQ(scenario->InstructionPanel(), &panel) << c.label << ": the panel is fetched in any case";
        // The text is already set when play starts, before the panel shows. A disabled instruction
        // leaves the label empty and its value unused.
        EXPECT_EQ(label.Text(), c.text) << c.label;
        // A panel that must stay closed is watched for 3 s, well past the 1 s delay in its fields.
        const float wait = c.delay < 0.0f ? 3.0f : c.delay;
        // Stops two frames of 1/60 s early. For a delay of 1.0 that is 58 frames, and the three
        // steps below make 61, one past the delay; for 0.25 it is 13 and then 16.
        level.game.World().StepSeconds(wait - 2.0f / 60.0f);
        EXPECT_FALSE(panel.IsOpen()) << c.label << ": open before the delay";
        level.game.World().Step(3);
        EXPECT_EQ(panel.IsOpen(), c.delay >= 0.0f) << c.label;
        EXPECT_EQ(panel.Owner().ActiveSelf(), c.delay >= 0.0f) << c.label;
    }
}

// The delay is already running when the scenario is turned off at 0.5 s. The wait then goes on to
// 2.0 s, twice the delay, so a timer that outlived its scenario would have opened the panel.
TEST(ScenarioBase, AScenarioTurnedOffBeforeTheDelayNeverOpensTheInstruction) {
    LevelGame level(
        LevelWith(R"({"instructionText": {"enabled": true, "value": "Later"}, "delayTime": 1.0})"));
    auto& panel = level.InstructionPanel();
    Publish(GameStateEventType::GameplayDefault);
    level.game.World().StepSeconds(0.5f);
    level.Manager().CurrentScenario()->Owner().SetActive(false);
    level.game.World().StepSeconds(1.5f);
    EXPECT_FALSE(panel.IsOpen());
}

// Calls the switch directly, with no result published, and checks that an optional camera counts
// only when it is both enabled and set.
TEST(ScenarioBase, TheCloseUpSwitchesToTheFollowCameraWhenOneIsConfigured) {
    struct Case {
        const char* label;
        std::string fields;
        bool switches;
    } cases[] = {
        {"the level base's close-up", "{}", true},
        {"not enabled", R"({"followCam": {"enabled": false, "value": null}})", false},
        {"enabled but empty", R"({"followCam": {"enabled": true, "value": null}})", false},
    };
    for (const Case& c : cases) {
        LevelGame game(LevelWith(c.fields));
        auto& brain = Game::Cameras::CameraBrain::I();
        auto& followObject = game.game.Find("CloseUp");
        auto* follow = followObject.GetComponent<Game::Cameras::FollowCameraComponent>();
        ASSERT_NE(follow, nullptr) << c.label;
        // Every case has to start from the play view, otherwise a close-up already active would
        // pass for a switch.
        ASSERT_EQ(brain.ActiveCamera(),
                  game.game.Find("PlayView").GetComponent<Game::Cameras::VirtualCamera>())
            << c.label;
        game.Manager().CurrentScenario()->ActivateCloseUpCamera();
        // The object, its follow component, the brain's active camera and the blend have to change
        // together, or all stay as they were.
        EXPECT_EQ(followObject.ActiveSelf(), c.switches) << c.label;
        EXPECT_EQ(follow->IsEnabled(), c.switches) << c.label;
        EXPECT_EQ(brain.ActiveCamera() == followObject.GetComponent<Game::Cameras::VirtualCamera>(),
                  c.switches)
            << c.label;
        EXPECT_EQ(brain.IsBlending(), c.switches) << c.label;
        if (!c.switches)
            continue;
        // Asked again while already there: the request is made, the brain changes nothing.
        game.game.World().StepSeconds(0.5f);
        game.Manager().CurrentScenario()->ActivateCloseUpCamera();
        EXPECT_TRUE(brain.IsBlending()) << c.label << ": the running blend goes on";
        // By now 2.1 s have passed since the first request but only 1.6 s since the second, so a
        // restarted blend longer than 1.6 s would still be running.
        game.game.World().StepSeconds(1.6f);
        EXPECT_FALSE(brain.IsBlending()) << c.label << ": the blend was restarted";
    }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
