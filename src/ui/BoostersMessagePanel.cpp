/*
 * Passes text to and from a single label and keeps no copy of its own, so Text returns whatever
 * the label holds at that moment.
 */
#include "ui/BoostersMessagePanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void BoostersMessagePanel::Describe(Engine::FieldList<BoostersMessagePanel>& fields) {
    Panel::Describe(fields);
    fields.Field("messageText", &BoostersMessagePanel::messageText);
}

void BoostersMessagePanel::SetText(const std::string& text) {
    // Without a label the text is dropped and each call logs again, while Text just returns an
    // empty string.
    if (Engine::RichTextLabel* label = messageText.Get()) {
        label->SetText(text);
    } else {
        Engine::Log::Error("BoostersMessagePanel '" + Owner().Path() + "' has no messageText label");
    }
}

std::string BoostersMessagePanel::Text() const {
    const Engine::RichTextLabel* label = messageText.Get();
    return label ? label->Text() : std::string();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::BoostersMessagePanel)
