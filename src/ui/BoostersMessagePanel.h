#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/ui/RichTextLabel.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The small pop-up that tells the player what to do while a booster is in use.
class BoostersMessagePanel : public Panel {
public:
    /// The message label's text (rich text with colour tags).
    void SetText(const std::string& text);
    /// The message as last set ("" without a label).
    std::string Text() const;

    static void Describe(Engine::FieldList<BoostersMessagePanel>& fields);

private:
    /// The label that shows the message.
    Engine::Ref<Engine::RichTextLabel> messageText;
};

}  // namespace Game::UI
