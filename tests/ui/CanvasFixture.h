#pragma once

// The level's UI as a level scene holds it: the bootstrap pair, a main camera, a game scene
// controller that already has its level (it loads nothing), and an instance of the shipped canvas
// prefab, built through the real scene parser and builder. Taps go through the simulated touch
// backend and the UI event system.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "game/flow/GameSceneController.h"
#include "testing/GameTestWorld.h"
#include "ui/Panel.h"

namespace UiTests {

/// The game's level loader for a level that is already in place: it registers as the scene
/// controller and keeps its numbers, but its creation step starts no load. Replay and next still
/// start the real loading routine.
class PlacedLevelSceneController : public Game::Flow::GameSceneController {
public:
    /// The loader's last step of a load: tells its listeners and stores the next displayed number.
    void CompleteLoad() { OnSceneLoaded(); }

    static void Describe(Engine::FieldList<PlacedLevelSceneController>& fields);

protected:
    void Awake() override;
};

/// Records every game state published, in order.
class StateRecorder : public Engine::Component {
public:
    std::vector<CoreTemplate::Scripts::GameStateEventType> states;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Record(CoreTemplate::Scripts::GameStateEventType state) { states.push_back(state); }
};

/// How the level under the canvas is set up.
struct LevelSetup {
    /// Stored build index of the level (the scene controller's LevelToLoad).
    std::int32_t levelToLoad = 2;
    /// Stored level number shown to the player.
    std::int32_t displayed = 2;
    /// Coins in the wallet before the canvas starts.
    std::int32_t coins = 0;
    /// Extra root objects of the scene, as scene-file JSON text (comma-separated objects).
    std::string extraObjects;

    LevelSetup& Level(std::int32_t value) { return levelToLoad = value, *this; }
    LevelSetup& Displayed(std::int32_t value) { return displayed = value, *this; }
    LevelSetup& Coins(std::int32_t value) { return coins = value, *this; }
    LevelSetup& With(std::string objects) { return extraObjects = std::move(objects), *this; }
};

class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Builds the scene in a fresh test world (the previous one goes) and runs frames until the
    /// main menu shows the map.
    void Load(const LevelSetup& setup = {});
    /// The test world of the last Load.
    Engine::Testing::TestWorld& World() { return *_world; }

    /// The only component of type T in the loaded scenes, inactive ones included.
    template <typename T>
    T& Get() {
        std::vector<T*> found = World().GetWorld().FindAll<T>(Engine::Include::Inactive);
        EXPECT_EQ(found.size(), 1u) << "components of the asked type";
        if (found.empty())
            throw std::runtime_error("no component of the asked type");
        return *found.front();
    }
    /// Whether `panel` is shown: its object active in the hierarchy.
    static bool Shown(const Game::UI::Panel& panel) { return panel.Owner().ActiveInHierarchy(); }
    /// The object under the canvas at `path` (names joined by '/'), inactive ones included.
    Engine::SceneObject& Object(const std::string& path);

    /// A finger taps the middle of `control`'s rectangle: down in one frame, up in the next.
    void Tap(const Engine::Component& control);
    /// A finger taps `at` (pixels, origin bottom-left).
    void Tap(glm::vec2 at);
    /// Runs frames of `dt` until `seconds` of game time have passed.
    void Wait(float seconds, float dt = 0.05f) { World().StepSeconds(seconds, dt); }
    /// Publishes a game state with itself as payload, as every publisher does.
    static void Publish(CoreTemplate::Scripts::GameStateEventType state);
    /// The number of error lines in the log (a fresh install's save-file notices aside); each is
    /// also reported as a test failure.
    std::size_t ReportErrors();

    Engine::SceneObject* canvas = nullptr;
    StateRecorder* recorder = nullptr;

private:
    std::unique_ptr<Game::Testing::GameTestWorld> _world;
};

}  // namespace UiTests
