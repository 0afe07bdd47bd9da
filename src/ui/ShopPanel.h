#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RichTextLabel.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The shop, where bombs are bought for coins. Inside the main menu its tabs are the way out and
/// its own close button is hidden; opened from a stand-alone shop button it shows that button.
/// The close button goes back to what lay under the shop: when the shop had replaced the level
/// map (the shop tab was selected), it selects the map tab instead of leaving an empty menu.
/// An offer that cannot be bought has the shop say why in its message label for MessageSeconds.
class ShopPanel : public Panel {
public:
    /// Game seconds a message stays up.
    static constexpr float MessageSeconds = 1.6f;

    /// Shows `text` in the message label for MessageSeconds (a newer message restarts the time).
    void ShowMessage(const std::string& text);
    /// Whether the message shows now.
    bool IsMessageShown() const;
    /// The message label (nullptr when none is set).
    Engine::RichTextLabel* MessageText() const { return messageText.Get(); }

    /// Shows or hides the close button's object (nothing when none is set).
    void SetCloseBtnVisibility(bool isVisible);
    /// Whether the close button's object is active (false when none is set).
    bool IsCloseBtnVisible() const;

    static void Describe(Engine::FieldList<ShopPanel>& fields);

protected:
    /// Makes the close button close the shop and hides the message.
    void Start() override;
    /// Takes the message away with the shop.
    void OnDisable() override;

private:
    void OnCloseClicked();
    void HideMessage();
    Engine::Routine HideMessageLater();

    /// The object carrying the close button; may be empty.
    Engine::Ref<Engine::SceneObject> closeBtn;
    /// The object of the shop's short messages (a backing and its label), hidden between them;
    /// may be empty.
    Engine::Ref<Engine::SceneObject> message;
    /// The label inside `message`.
    Engine::Ref<Engine::RichTextLabel> messageText;
    Engine::RoutineHandle _hideMessage;
};

}  // namespace Game::UI
