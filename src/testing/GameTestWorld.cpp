#include "testing/GameTestWorld.h"

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "game/flow/SceneController.h"
#include "services/Haptics.h"
#include "ui/MainCanvas.h"

namespace Game::Testing {

void ResetGameStatics() {
    using namespace CoreTemplate::Scripts;
    // Services first: disposing one may still unsubscribe from a bus.
    ServiceLocator::Reset();
    GameStateEventBus::Clear();
    CurrencyEventBus::Clear();
    PrefsEventBus::Clear();
    SaveEventBus::Clear();
    PerksEventBus::Clear();
    ScenarioEventBus::Clear();
    SceneLoadEventBus::Clear();
    DemolishEventBus::Clear();
    StructureEventBus::Clear();
    Services::Haptics::SetCoolDownEnabled(true);
    Flow::SceneController::SetDebugStartLevel(-1);
    UI::MainCanvas::SetOpenInPlay(false);
}

void GameTestWorld::DisableHapticsCoolDown() {
    Services::Haptics::SetCoolDownEnabled(false);
}

}  // namespace Game::Testing
