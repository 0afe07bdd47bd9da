#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The win screen. Next closes it and loads the following level; replay closes it and loads the
/// same level again. Either button may be left out, and the screen then offers no such action.
class WinPanel : public Panel {
public:
    /// The button that goes on to the following level (nullptr when left out).
    Engine::Button* NextButton() const { return nextBtn.Get(); }
    /// The button that plays the same level again (nullptr when left out).
    Engine::Button* ReplayButton() const { return replayBtn.Get(); }

    static void Describe(Engine::FieldList<WinPanel>& fields);

protected:
    /// Listens to the buttons that are set.
    void Start() override;

private:
    void OnNext();
    void OnReplay();

    /// Goes on to the following level; may be empty.
    Engine::Ref<Engine::Button> nextBtn;
    /// Plays the same level again; may be empty.
    Engine::Ref<Engine::Button> replayBtn;
};

}  // namespace Game::UI
