/*
 * Ties a touch listener and an open flag to the panel's life. The listener follows the object's
 * enabling and disabling, while the flag follows Open and Close and answers both interaction
 * vetoes. A finger going down leads to Close, which lifts the vetoes.
 */
#include "ui/ScenarioInstructionPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"

namespace Game::UI {

void ScenarioInstructionPanel::SetText(const std::string& text) {
    if (Engine::RichTextLabel* label = instructionText.Get()) {
        label->SetText(text);
    } else {
        Engine::Log::Error("ScenarioInstructionPanel '" + Owner().Path() + "' has no instructionText label");
    }
}

void ScenarioInstructionPanel::Open() {
    Panel::Open();
    _isOpen = true;
}

void ScenarioInstructionPanel::Close() {
    // OnClose listeners run inside the base call, so they still see IsOpen as true and both vetoes
    // in force; the flag drops only afterwards.
    Panel::Close();
    _isOpen = false;
}

void ScenarioInstructionPanel::OnEnable() {
    Panel::OnEnable();
    GetWorld().GetSystem<Engine::Touch>().OnFingerDown.Add(this, &ScenarioInstructionPanel::OnFingerDown);
}

void ScenarioInstructionPanel::OnDisable() {
    Panel::OnDisable();
    // Uses the lookup that may return null, so disabling the panel also works when the world has
    // no touch system to unsubscribe from.
    if (Engine::Touch* touch = GetWorld().FindSystem<Engine::Touch>())
        touch->OnFingerDown.Remove(this, &ScenarioInstructionPanel::OnFingerDown);
}

void ScenarioInstructionPanel::OnFingerDown(const Engine::Finger& /*finger*/) {
    // One touch anywhere dismisses the instruction.
    Close();
}

void ScenarioInstructionPanel::Describe(Engine::FieldList<ScenarioInstructionPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("instructionText", &ScenarioInstructionPanel::instructionText);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ScenarioInstructionPanel)
