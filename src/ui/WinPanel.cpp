/*
 * Connects the win screen's buttons to level loading: Start subscribes one handler to each button
 * that is set, and both handlers close the panel before they ask for the load, passing the panel
 * itself and its name.
 */
#include "ui/WinPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/flow/SceneController.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void WinPanel::Describe(Engine::FieldList<WinPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("nextBtn", &WinPanel::nextBtn).Field("replayBtn", &WinPanel::replayBtn);
}

void WinPanel::Start() {
    if (Engine::Button* button = replayBtn.Get())
        button->OnClick.Add(this, &WinPanel::OnReplay);
    if (Engine::Button* button = nextBtn.Get())
        button->OnClick.Add(this, &WinPanel::OnNext);
}

void WinPanel::OnReplay() {
    Close();
    ReloadLevel(*this, "WinPanel");
}

void WinPanel::OnNext() {
    Close();
    LoadNextLevel(*this, "WinPanel");
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::WinPanel)
