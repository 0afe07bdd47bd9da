/*
 * Wires the replay button to a handler that closes the panel through its base class and then asks
 * for the level again.
 */
#include "ui/LosePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/SceneController.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void LosePanel::Describe(Engine::FieldList<LosePanel>& fields) {
    Panel::Describe(fields);
    fields.Field("replayBtn", &LosePanel::replayBtn);
}

void LosePanel::Start() {
    if (Engine::Button* button = replayBtn.Get())
        button->OnClick.Add(this, &LosePanel::OnReplay);
}

void LosePanel::OnReplay() {
    // OnClose listeners run inside this call, so they are done before the reload is asked for.
    Close();
    ReloadLevel(*this, "LosePanel");
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::LosePanel)
