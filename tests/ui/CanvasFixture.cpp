#include "ui/CanvasFixture.h"

#include <sstream>

#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"
#include "game/flow/SceneController.h"
#include "testing/GameTestWorld.h"
#include "ui/MainCanvas.h"
#include "ui/MapPanel.h"

// Registration lets the scene text in Load create these two classes by their dotted type names.
BOLTFALL_REGISTER_COMPONENT(UiTests::PlacedLevelSceneController)
BOLTFALL_REGISTER_COMPONENT(UiTests::StateRecorder)

namespace UiTests {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;

void PlacedLevelSceneController::Describe(Engine::FieldList<PlacedLevelSceneController>& fields) {
    Game::Flow::SceneController::Describe(fields);
}

// Names the singleton base directly, so the Awake of the game scene controller in between never
// runs.
void PlacedLevelSceneController::Awake() {
    CoreTemplate::Scripts::Singleton<Game::Flow::SceneController>::Awake();
}

namespace {
// Subscribing and unsubscribing walk this same list; a state left out of it would never be
// recorded.
constexpr GameStateEventType AllStates[] = {
    GameStateEventType::Menu,     GameStateEventType::GameplayDefault, GameStateEventType::GameplaySpecial,
    GameStateEventType::WinGame,  GameStateEventType::LoseGame,        GameStateEventType::Settings,
    GameStateEventType::Previous,
};
}  // namespace

void StateRecorder::Awake() {
    for (GameStateEventType state : AllStates)
        GameStateEventBus::Subscribe(state, this, &StateRecorder::Record);
}

// The bus is static and was given this object's address, so the subscriptions must end before the
// object does.
void StateRecorder::OnDestroy() {
    for (GameStateEventType state : AllStates)
        GameStateEventBus::Unsubscribe(state, this, &StateRecorder::Record);
}

void CanvasFixture::SetUp() {
    Engine::Screen::ResetOverrides();
    Game::Testing::ResetGameStatics();
}

void CanvasFixture::TearDown() {
    _world.reset();
    Engine::Screen::ResetOverrides();
}

void CanvasFixture::Load(const LevelSetup& setup) {
    // Both pointers lead into the old world, so they are cleared before it goes and stay null if
    // parsing fails below.
    canvas = nullptr;
    recorder = nullptr;
    // Without this reset, the new world would be constructed while the old one still existed,
    // since assignment frees the old one last.
    _world.reset();
    _world = std::make_unique<Game::Testing::GameTestWorld>();
    Engine::Preferences::SetInt(Game::Flow::GameSceneController::LevelToLoadDisplayedKey, setup.displayed);
    std::ostringstream text;
    text << R"({"name": "Level", "objects": [
      {"name": "Bootstrap", "components": [
         {"type": "CoreTemplate.Scripts.Initializer"}, {"type": "CoreTemplate.Scripts.PostInitializer"}]},
      {"name": "Recorder", "components": [{"type": "UiTests.StateRecorder"}]},
      {"name": "Loader", "components": [{"type": "UiTests.PlacedLevelSceneController", "fields": {
         "levelToLoad": )"
         << setup.levelToLoad << R"(, "loadingPanel": "loading"}}]},
      {"id": "loading", "name": "LoadingPanel", "active": false},
      {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 10, -20]},
       "components": [{"type": "Engine.Camera"}]},
      {"prefab": "prefabs/ui/main-canvas.json"})";
    // The separating comma is written only when something follows; with no extra objects it would
    // stand before the closing bracket and break the JSON.
    if (!setup.extraObjects.empty())
        text << ",\n" << setup.extraObjects;
    text << "]}";

    Engine::SceneParser parser(Engine::Application::ContentDirectory());
    Engine::ParseResult parsed = parser.ParseSceneText(text.str(), "level.json");
    // A failed assertion leaves Load only, not the calling test.
    ASSERT_TRUE(parsed.Ok()) << parsed.problems.front().Line();
    Engine::SceneBuilder builder(World().GetWorld(), Engine::Application::ContentDirectory());
    builder.Build(parsed.scene, World().GetWorld().ActiveScene());

    // The services exist from the bootstrap's creation step on; the displays draw when they start.
    CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
        .CurrencySaveData()
        .AdjustMoney(setup.coins, /*silent*/ true);
    canvas = &Game::UI::MainCanvas::I().Owner();
    recorder = World().GetWorld().FindFirst<StateRecorder>();
    World().Step(3);
    ASSERT_TRUE(Shown(Get<Game::UI::MapPanel>())) << "the map shows once the canvas has started";
}

// Descends one child per name: "SafeArea/Screws" looks up SafeArea under the canvas, then Screws
// under that. An empty path gives the canvas itself; a missing name, or a null canvas, throws.
Engine::SceneObject& CanvasFixture::Object(const std::string& path) {
    Engine::SceneObject* object = canvas;
    std::stringstream names(path);
    std::string name;
    while (object && std::getline(names, name, '/'))
        object = object->FindChild(name);
    if (!object)
        throw std::runtime_error("no object at " + path);
    return *object;
}

void CanvasFixture::Tap(const Engine::Component& control) {
    const Engine::UiRect* rect = control.Owner().GetComponent<Engine::UiRect>();
    ASSERT_NE(rect, nullptr) << control.Owner().Path();
    Tap(rect->ScreenRect().Center());
}

void CanvasFixture::Tap(glm::vec2 at) {
    Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
    fingers.Down(0, at);
    // Without a frame here, press and release would fall into the same one.
    World().Step();
    fingers.Up(0);
    World().Step();
}

void CanvasFixture::Publish(GameStateEventType state) {
    // The first argument selects the subscribers, the second is what they receive, and so what the
    // recorder stores.
    GameStateEventBus::Publish(state, state);
}

std::size_t CanvasFixture::ReportErrors() {
    std::size_t errors = 0;
    for (const Engine::LogEntry& entry : World().Logs().Entries()) {
        // A fresh install has no save file yet: the wallet and the inventory say so and write one.
        const bool freshInstall =
            entry.message.starts_with("File not found: ") || entry.message.starts_with("Key not found: ");
        if (entry.level == Engine::LogLevel::Error && !freshInstall) {
            // This failure doesn't stop the loop, so one call reports all remaining errors: two
            // ordinary errors and one "File not found: " entry give 2.
            ADD_FAILURE() << "logged: " << entry.message;
            ++errors;
        }
    }
    return errors;
}

}  // namespace UiTests
