#include "game/undo/UndoHistory.h"

#include "core/events/GameEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/flow/GameController.h"
#include "game/scenarios/ScenarioBase.h"
#include "game/structures/Connector.h"

namespace Game::Undo {

using CoreTemplate::Scripts::GameStateEventType;

void UndoHistory::Describe(Engine::FieldList<UndoHistory>&) {}

void UndoHistory::Start() {
    Engine::World& world = GetWorld();
    for (Structures::Connector* connector : world.FindAll<Structures::Connector>(Engine::Include::Inactive))
        connector->OnUnscrewCompleting.Add(this, &UndoHistory::OnUnscrewCompleting);
    _scenario = Engine::Ref<Scenarios::ScenarioBase>(world.FindFirst<Scenarios::ScenarioBase>());
}

void UndoHistory::OnUnscrewCompleting(Structures::Connector&) {
    if (ResultIsIn())
        return;
    if (_moves.size() >= MaxMoves)
        _moves.erase(_moves.begin());
    _moves.push_back(CaptureLevel(GetWorld()));
    OnMoveRecorded.Invoke();
}

bool UndoHistory::ResultIsIn() const {
    if (const Scenarios::ScenarioBase* scenario = _scenario.Get(); scenario && scenario->IsComplete())
        return true;
    // Without the game's state controller (a level tested on its own) the level counts as in play.
    if (const Flow::GameController* controller = Flow::GameController::Existing()) {
        const GameStateEventType state = controller->GameState();
        return state == GameStateEventType::WinGame || state == GameStateEventType::LoseGame;
    }
    return false;
}

std::string UndoHistory::WhyNot() const {
    if (ResultIsIn())
        return "the level has its result";
    if (const Flow::GameController* controller = Flow::GameController::Existing()) {
        const GameStateEventType state = controller->GameState();
        if (state != GameStateEventType::GameplayDefault && state != GameStateEventType::GameplaySpecial)
            return "the level is not being played";
    }
    if (_moves.empty())
        return "no move to take back";
    if (const char* reason = WhyNotRestorable(GetWorld(), _moves.back()))
        return reason;
    return "";
}

bool UndoHistory::CanUndo() const {
    return WhyNot().empty();
}

bool UndoHistory::Undo() {
    const std::string reason = WhyNot();
    if (!reason.empty()) {
        Engine::Log::Info("Undo refused: " + reason + ".");
        return false;
    }
    if (!RestoreLevel(GetWorld(), _moves.back()))
        return false;
    _moves.pop_back();
    ++_undoCount;
    OnUndone.Invoke();
    return true;
}

}  // namespace Game::Undo

BOLTFALL_REGISTER_COMPONENT(Game::Undo::UndoHistory)
