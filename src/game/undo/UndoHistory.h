#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/undo/LevelSnapshot.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Structures {
class Connector;
}
namespace Game::Scenarios {
class ScenarioBase;
}

namespace Game::Undo {

/// The level's history of moves, for the undo button: just before an unscrew comes apart it takes
/// a snapshot of the level (LevelSnapshot), and Undo puts the latest one back, so that the level
/// stands exactly as it did before that unscrew (parts still falling then fall again from where
/// they were). Undo is free and unlimited while the level is played; once the scenario has its
/// result, or outside a gameplay state, there is nothing to undo.
///
/// States: empty (nothing to undo) → holding N moves (each unscrew adds one, each undo takes the
/// latest) → closed (the result is in; the history is dropped and stays empty).
/// One per level scene; it listens to every screw connector found when it starts.
class UndoHistory : public Engine::Component {
public:
    /// Snapshots kept at most (the oldest go first); a level has far fewer connectors.
    static constexpr std::size_t MaxMoves = 64;

    /// Whether Undo would take a move back now.
    bool CanUndo() const;
    /// Why there is nothing to undo now ("" when CanUndo).
    std::string WhyNot() const;
    /// Takes back the latest move; false (changing nothing) when CanUndo is false.
    bool Undo();
    /// Moves that can be taken back.
    std::size_t Moves() const { return _moves.size(); }
    /// Undos done in this level so far.
    int UndoCount() const { return _undoCount; }

    /// Invoked after a move was taken back, and after a move was recorded (the undo button
    /// redraws).
    Engine::Event<> OnUndone;
    Engine::Event<> OnMoveRecorded;

    static void Describe(Engine::FieldList<UndoHistory>& fields);

protected:
    /// Listens to the level's screw connectors and finds its scenario.
    void Start() override;

private:
    void OnUnscrewCompleting(Structures::Connector& connector);
    bool ResultIsIn() const;

    std::vector<LevelSnapshot> _moves;
    Engine::Ref<Scenarios::ScenarioBase> _scenario;
    int _undoCount = 0;
};

}  // namespace Game::Undo
