// The game-state controller of the shipped first scene, with the flow test level loaded: state
// changes and the one-step Previous, the input vetoes, the win's coins in the save file, the
// analytics names and the scene-load relay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/BusRecorder.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/storage/SaveFile.h"
#include "game/flow/FlowGame.h"
#include "game/scenarios/ScenarioManager.h"

namespace Game::Flow::Testing {
namespace {

using CoreTemplate::Scripts::CurrencySaveManager;
using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioType;
using CoreTemplate::Scripts::SceneLoadData;
using CoreTemplate::Scripts::SceneLoadEventType;
using State = GameStateEventType;

// The bus takes the state both as the event and as its data; filling the two from one argument
// keeps them from disagreeing.
void Publish(State state) {
    GameStateEventBus::Publish(state, state);
}

/// Coins held according to the save file on disk.
std::int32_t SavedMoney() {
    // Reading the file instead of the live wallet means that an unsaved payment fails the test. A
    // missing "money" entry makes at() throw, so it can't pass for a balance of 0.
    return Engine::SaveFile::LoadJson(CurrencySaveManager::key).at("money").get<std::int32_t>();
}

// The rows pin down that Previous goes back one step and keeps no stack. After play, Settings,
// Previous, both the state and the previous state read GameplayDefault, so a second Previous
// changes nothing. Publishing Settings twice makes Settings its own predecessor, and Previous then
// stays in Settings instead of returning to play.
TEST(GameController, StatesPreviousAndTheInputVetoes) {
    struct Case {
        const char* label;
        // Published in this order once the level has loaded; an empty list checks the starting
        // state.
        std::vector<State> published;
        State state;
        State previous;
        // Shared by the camera and the physics veto, which must agree. It is false only for the
        // two gameplay states.
        bool blocks;
    } cases[] = {
        {"nothing published", {}, State::Menu, State::Menu, true},
        {"play", {State::GameplayDefault}, State::GameplayDefault, State::Menu, false},
        {"special play", {State::Menu, State::GameplaySpecial}, State::GameplaySpecial, State::Menu, false},
        {"settings over play",
         {State::GameplayDefault, State::Settings},
         State::Settings,
         State::GameplayDefault,
         true},
        {"settings closed",
         {State::GameplayDefault, State::Settings, State::Previous},
         State::GameplayDefault,
         State::GameplayDefault,
         false},
        {"previous twice",
         {State::GameplayDefault, State::Settings, State::Previous, State::Previous},
         State::GameplayDefault,
         State::GameplayDefault,
         false},
        {"settings twice",
         {State::GameplayDefault, State::Settings, State::Settings, State::Previous},
         State::Settings,
         State::Settings,
         true},
        {"won", {State::GameplayDefault, State::WinGame}, State::WinGame, State::GameplayDefault, true},
        {"lost", {State::GameplaySpecial, State::LoseGame}, State::LoseGame, State::GameplaySpecial, true},
    };
    for (const Case& c : cases) {
        // A new game per row, so that a row starts from Menu and not from the state the last one
        // ended in.
        FlowGame game(ShippedBuild());
        game.Start();
        // A failed load ends the test here, while the EXPECTs below let the remaining rows run.
        ASSERT_TRUE(game.StepUntilLoaded()) << c.label;
        for (State state : c.published)
            Publish(state);
        GameController& controller = game.Controller();
        EXPECT_EQ(controller.GameState(), c.state) << c.label;
        EXPECT_EQ(controller.PrevGameState(), c.previous) << c.label;
        EXPECT_EQ(controller.ShouldBlockCameraControls(), c.blocks) << c.label;
        EXPECT_EQ(controller.ShouldBlockPhysicInteraction(), c.blocks) << c.label;
    }
}

TEST(GameController, AWinPaysOneHundredCoinsIntoTheSaveFileAndReportsTheDisplayedLevel) {
    FlowGame game(ShippedBuild());
    game.Start();
    ASSERT_TRUE(game.StepUntilLoaded());
    ASSERT_EQ(SavedMoney(), 0);
    Publish(State::GameplayDefault);
    Publish(State::WinGame);
    // Saved within the publication, not after some delay.
    EXPECT_EQ(SavedMoney(), 100);
    ASSERT_EQ(game.analytics->Events().size(), 1u);
    EXPECT_EQ(game.analytics->Events()[0],
              (Engine::RecordingAnalytics::Event{Engine::ProgressionStatus::Complete, "LEVEL 1"}))
        << "a new player's first level reports as level 1";

    Publish(State::WinGame);
    EXPECT_EQ(SavedMoney(), 200) << "every win pays";
    EXPECT_EQ(game.analytics->Events().size(), 2u);

    Publish(State::LoseGame);
    EXPECT_EQ(SavedMoney(), 200) << "a loss pays nothing";
    ASSERT_EQ(game.analytics->Events().size(), 3u);
    EXPECT_EQ(game.analytics->Events()[2],
              (Engine::RecordingAnalytics::Event{Engine::ProgressionStatus::Fail, "LEVEL 1"}));

    // The reload (a replay) brings a fresh wallet from the save file; it is the same level, so it
    // keeps its number.
    game.Loader().ReloadScene();
    ASSERT_TRUE(game.StepUntilLoaded());
    Publish(State::WinGame);
    EXPECT_EQ(SavedMoney(), 300);
    EXPECT_EQ(game.analytics->Events().back().name, "LEVEL 1");
}

// The kind isn't known to the loader in advance: it comes from the scenario inside the level, so
// each row writes its own level file.
TEST(GameController, TheSceneLoadRelayCarriesTheLoadedLevelsKind) {
    struct Case {
        const char* label;
        // Spliced into the scene text unquoted, so it must be a complete JSON object.
        const char* scenarioFields;  // the level's overrides of its DemolishScenario
        ScenarioType kind;
    } cases[] = {
        {"demolition level", R"({"_type": 0})", ScenarioType::Default},
        {"special level", R"({"_type": 1})", ScenarioType::Special},
    };
    for (const Case& c : cases) {
        FlowGame game(ShippedBuild());
        // The file has to be replaced before Start, since the load reads it from there.
        game.Write("scenes/flow-test-level.json", std::string(R"({"objects": [
            {"prefab": "prefabs/level/level-base.json", "overrides": {"children": {"ScenarioManager/Scenario":
              {"components": {"Game.Scenarios.DemolishScenario": {"fields": )") +
                                                      c.scenarioFields + R"(}}}}}},
            {"prefab": "prefabs/structures/ground.json"}]})");
        // Created before Start, or the first Load would be missed. It listens to both types to
        // keep their relative order.
        CoreTests::PayloadBusRecorder<SceneLoadEventType, SceneLoadData> relays{SceneLoadEventType::Load,
                                                                                SceneLoadEventType::Unload};
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded()) << c.label;
        // One event means a Load with no Unload before it, as there is no old level on the first
        // load.
        ASSERT_EQ(relays.events.size(), 1u) << c.label;
        EXPECT_EQ(relays.events[0], std::make_pair(SceneLoadEventType::Load, SceneLoadData(c.kind)))
            << c.label;

        game.Loader().ReloadScene();
        ASSERT_TRUE(game.StepUntilLoaded()) << c.label;
        // The first Load, then the reload's Unload and Load.
        ASSERT_EQ(relays.events.size(), 3u) << c.label;
        EXPECT_EQ(relays.events[1],
                  std::make_pair(SceneLoadEventType::Unload, SceneLoadData(ScenarioType::Default)))
            << c.label << ": an unload always says Default";
        EXPECT_EQ(relays.events[2], std::make_pair(SceneLoadEventType::Load, SceneLoadData(c.kind)))
            << c.label;
    }
}

TEST(GameController, ALevelWithoutAnActiveScenarioStopsTheLoadBeforeTheDisplayedNumberAdvances) {
    FlowGame game(ShippedBuild());
    game.Write("scenes/flow-test-level.json", R"({"objects": [
        {"prefab": "prefabs/level/level-base.json", "overrides": {"children": {"ScenarioManager/Scenario":
          {"active": false}}}}]})");
    game.Start();
    ASSERT_TRUE(game.StepUntilLoaded());
    auto* manager = game.Find("ScenarioManager").GetComponent<Game::Scenarios::ScenarioManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->CurrentScenario(), nullptr) << "a scenario on an inactive child does not count";
    EXPECT_THROW(manager->CurrentScenarioType(), Engine::InvalidOperationError);
    EXPECT_TRUE(game.World().Logs().Contains(Engine::LogLevel::Error, "found no active scenario"));
    EXPECT_EQ(FlowGame::Pref(GameSceneController::LevelToLoadDisplayedKey), -1);
    EXPECT_EQ(game.Loader().LevelToLoadDisplayed(), 1);
    EXPECT_EQ(FlowGame::Pref(SceneController::LevelToLoadKey), -1)
        << "progress is stored at a win, not a load";
}

}  // namespace
}  // namespace Game::Flow::Testing
