#include "ui/MainCanvas.h"

#include <utility>

#include "core/MonoExtensions.h"
#include "core/ServiceLocator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Cursor.h"
#include "game/flow/SceneController.h"
#include "game/scenarios/ScenarioManager.h"
#include "ui/DebugPanel.h"
#include "ui/DemolitionGameplayPanel.h"
#include "ui/DisplayedLevel.h"
#include "ui/LosePanel.h"
#include "ui/MainMenuPanel.h"
#include "ui/MapPanel.h"
#include "ui/PanelManager.h"
#include "ui/SpecialGameplayPanel.h"
#include "ui/WinPanel.h"

namespace Game::UI {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::MonoExtensions;
using CoreTemplate::Scripts::SceneLoadData;
using CoreTemplate::Scripts::SceneLoadEventBus;
using CoreTemplate::Scripts::SceneLoadEventType;

namespace {
// Asked for at each use and not kept, so a delayed step reaches the locator when it runs, not when
// it was scheduled.
PanelManager& Panels() {
    return CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
}
}  // namespace

// The flag is static, so it can be set before any canvas exists, and it stays set until a canvas
// starts and takes it.
void MainCanvas::SetOpenInPlay(bool openInPlay) {
    _openInPlay = openInPlay;
}

bool MainCanvas::OpenInPlay() {
    return _openInPlay;
}

void MainCanvas::Describe(Engine::FieldList<MainCanvas>& fields) {
    fields.Field("transparentCursor", &MainCanvas::transparentCursor);
}

void MainCanvas::Start() {
    LevelDisplayed();
    Panels().Open<MainMenuPanel>(false);
    if (transparentCursor.Enabled()) {
        if (std::string error; !Engine::Cursor::SetImage(transparentCursor.Value(), CursorHotspot, error))
            Engine::Log::Error("MainCanvas '" + Owner().Path() + "': transparentCursor: " + error);
    }
    // Only a level started alone: with a level loader the flow is the game's own, menu first.
    _playAtFirstUpdate = std::exchange(_openInPlay, false) && !Game::Flow::SceneController::Existing();
}

// IsDefaultLevel has to be set before OnPlayClicked, which chooses the state to publish from it.
// Without a current scenario the flag keeps the value it already had, and without a map panel
// nothing is played.
void MainCanvas::PlayFromTheMap() {
    MapPanel* map = Panels().GetPanel<MapPanel>();
    if (!map)
        return;
    // A level started alone has no game controller to announce its kind: the scenario tells it.
    if (const auto* scenarios = Game::Scenarios::ScenarioManager::Existing();
        scenarios && scenarios->CurrentScenario())
        map->IsDefaultLevel =
            scenarios->CurrentScenarioType() == CoreTemplate::Scripts::ScenarioType::Default;
    // Takes the same path as a click on the play button, so the menus close and the state is
    // published just as in normal play.
    map->OnPlayClicked();
}

std::int32_t MainCanvas::LevelDisplayed() {
    // An empty optional means "not read yet", so even 0 counts as a number once read. If the
    // loader shows 7 at the first call, later calls return 7 even after it has moved on to 8.
    if (!_levelDisplayed)
        _levelDisplayed = LoaderDisplayedLevel();
    return *_levelDisplayed;
}

void MainCanvas::OnEnable() {
    GameStateEventBus::Subscribe(GameStateEventType::GameplayDefault, this,
                                 &MainCanvas::ShowDefaultGamePlayPanel);
    GameStateEventBus::Subscribe(GameStateEventType::GameplaySpecial, this,
                                 &MainCanvas::ShowSpecialGamePlayPanel);
    GameStateEventBus::Subscribe(GameStateEventType::WinGame, this, &MainCanvas::ShowWinPanel);
    GameStateEventBus::Subscribe(GameStateEventType::LoseGame, this, &MainCanvas::ShowLosePanel);
    SceneLoadEventBus::Subscribe(SceneLoadEventType::Load, this, &MainCanvas::OnSceneLoaded);
}

// Mirrors OnEnable pair by pair, with the same event, object and method. A new subscription there
// needs its counterpart here, or the bus would keep calling a disabled canvas.
void MainCanvas::OnDisable() {
    GameStateEventBus::Unsubscribe(GameStateEventType::GameplayDefault, this,
                                   &MainCanvas::ShowDefaultGamePlayPanel);
    GameStateEventBus::Unsubscribe(GameStateEventType::GameplaySpecial, this,
                                   &MainCanvas::ShowSpecialGamePlayPanel);
    GameStateEventBus::Unsubscribe(GameStateEventType::WinGame, this, &MainCanvas::ShowWinPanel);
    GameStateEventBus::Unsubscribe(GameStateEventType::LoseGame, this, &MainCanvas::ShowLosePanel);
    SceneLoadEventBus::Unsubscribe(SceneLoadEventType::Load, this, &MainCanvas::OnSceneLoaded);
}

void MainCanvas::Update() {
    // Cleared before the call, so later frames do not start the play again.
    if (std::exchange(_playAtFirstUpdate, false))
        PlayFromTheMap();
    // Nothing is published: the game state stays as it is and no loss is reported.
    if (Engine::Input::GetKeyDown(LoseKey))
        ShowLosePanel(GameStateEventType::LoseGame);
#ifndef NDEBUG
    if (Engine::Input::GetKeyDown(DebugKey))
        ToggleDebugPanel();
#endif
}

void MainCanvas::ShowDefaultGamePlayPanel(GameStateEventType /*state*/) {
    PanelManager& panels = Panels();
    panels.Open<DemolitionGameplayPanel>(false);
    // The manager may have no such panel; the reference is then empty and ClosePrevPanel does
    // nothing.
    _prevPanel = Engine::Ref<Panel>(panels.GetPanel<DemolitionGameplayPanel>());
}

void MainCanvas::ShowSpecialGamePlayPanel(GameStateEventType /*state*/) {
    PanelManager& panels = Panels();
    panels.Open<SpecialGameplayPanel>(false);
    _prevPanel = Engine::Ref<Panel>(panels.GetPanel<SpecialGameplayPanel>());
}

// _prevPanel is read when the first delay ends, not now, so a gameplay panel opened within those
// two seconds would be the one that closes.
void MainCanvas::ShowWinPanel(GameStateEventType /*state*/) {
    // Both delays count from the win: the level stays on screen without panels in between.
    MonoExtensions::Invoke(
        *this, [this] { ClosePrevPanel(); }, WinCloseDelay);
    MonoExtensions::Invoke(
        *this, [] { Panels().Open<WinPanel>(false); }, WinOpenDelay);
}

// The state argument is ignored, which lets Update call this directly for LoseKey and get the same
// screens as a published loss.
void MainCanvas::ShowLosePanel(GameStateEventType /*state*/) {
    ClosePrevPanel();
    MonoExtensions::Invoke(
        *this, [] { Panels().Open<LosePanel>(false); }, LoseOpenDelay);
}

// The map only stores the answer here; its OnPlayClicked reads it later. A scenario type other
// than Default counts as special.
void MainCanvas::OnSceneLoaded(SceneLoadData data) {
    if (MapPanel* map = Panels().GetPanel<MapPanel>())
        map->IsDefaultLevel = data.ScenarioType == CoreTemplate::Scripts::ScenarioType::Default;
}

void MainCanvas::ClosePrevPanel() {
    // Kept after closing: a second call closes the same panel again.
    if (Panel* panel = _prevPanel.Get())
        panel->Close();
}

// The owner's active flag serves as the open state, so no separate flag has to follow closings
// made elsewhere.
void MainCanvas::ToggleDebugPanel() {
    if (DebugPanel* debug = Panels().GetPanel<DebugPanel>()) {
        if (debug->Owner().ActiveSelf()) {
            debug->Close();
        } else {
            debug->Open();
        }
    }
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::MainCanvas)
