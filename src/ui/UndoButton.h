#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Button;
class CanvasGroup;
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Undo {
class UndoHistory;
}

namespace Game::UI {

/// The HUD's undo button: a click, or Ctrl+Z or Backspace on a keyboard, takes back the last
/// unscrew through the level's undo history. It fades to `DisabledAlpha` while there is nothing
/// to undo (before the first move, after the result).
class UndoButton : public Engine::Component {
public:
    /// Opacity of the button while nothing can be undone.
    static constexpr float DisabledAlpha = 0.4f;

    /// Asks the history to take back the last move; false when there was nothing to undo.
    bool Press();

    static void Describe(Engine::FieldList<UndoButton>& fields);

protected:
    /// Finds its button, its canvas group and the level's undo history.
    void Start() override;
    /// The keyboard shortcut and the faded look.
    void Update() override;

private:
    void OnClicked();

    Engine::Ref<Engine::Button> _button;
    Engine::Ref<Engine::CanvasGroup> _group;
    Engine::Ref<Undo::UndoHistory> _history;
};

}  // namespace Game::UI
