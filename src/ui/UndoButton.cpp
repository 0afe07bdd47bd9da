#include "ui/UndoButton.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/undo/UndoHistory.h"

namespace Game::UI {

void UndoButton::Describe(Engine::FieldList<UndoButton>&) {}

void UndoButton::Start() {
    _button = Engine::Ref<Engine::Button>(Owner().GetComponent<Engine::Button>());
    _group = Engine::Ref<Engine::CanvasGroup>(Owner().GetComponent<Engine::CanvasGroup>());
    _history =
        Engine::Ref<Undo::UndoHistory>(GetWorld().FindFirst<Undo::UndoHistory>(Engine::Include::Inactive));
    if (!_history.Get())
        Engine::Log::Warning("UndoButton '" + Owner().Path() +
                             "' finds no UndoHistory in the level: it does nothing.");
    if (Engine::Button* button = _button.Get())
        button->OnClick.Add(this, &UndoButton::OnClicked);
}

void UndoButton::OnClicked() {
    Press();
}

bool UndoButton::Press() {
    Undo::UndoHistory* history = _history.Get();
    return history && history->Undo();
}

void UndoButton::Update() {
    using Engine::Input;
    using Engine::Key;
    if ((Input::CtrlHeld() && Input::GetKeyDown(Key::Z)) || Input::GetKeyDown(Key::Backspace))
        Press();
    const Undo::UndoHistory* history = _history.Get();
    const bool available = history && history->CanUndo();
    if (Engine::CanvasGroup* group = _group.Get())
        group->SetAlpha(available ? 1.0f : DisabledAlpha);
    if (Engine::Button* button = _button.Get())
        button->SetInteractable(available);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::UndoButton)
