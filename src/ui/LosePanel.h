#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The lose screen. Replay closes it and loads the same level again; without a replay button the
/// screen offers no way on.
class LosePanel : public Panel {
public:
    /// The button that plays the same level again (nullptr when left out).
    Engine::Button* ReplayButton() const { return replayBtn.Get(); }

    static void Describe(Engine::FieldList<LosePanel>& fields);

protected:
    /// Listens to the replay button, if it is set.
    void Start() override;

private:
    void OnReplay();

    /// Plays the same level again; may be empty.
    Engine::Ref<Engine::Button> replayBtn;
};

}  // namespace Game::UI
