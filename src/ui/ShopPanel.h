#pragma once

#include "engine/core/Object.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The shop, where bombs are bought for coins. Inside the main menu its tabs are the way out and
/// its own close button is hidden; opened from a stand-alone shop button it shows that button.
/// The close button goes back to what lay under the shop: when the shop had replaced the level
/// map (the shop tab was selected), it selects the map tab instead of leaving an empty menu.
class ShopPanel : public Panel {
public:
    /// Shows or hides the close button's object (nothing when none is set).
    void SetCloseBtnVisibility(bool isVisible);
    /// Whether the close button's object is active (false when none is set).
    bool IsCloseBtnVisible() const;
    /// Going back does what the close button does, while it is shown.
    bool GoBack() override;

    static void Describe(Engine::FieldList<ShopPanel>& fields);

protected:
    /// Makes the close button close the shop.
    void Start() override;

private:
    void OnCloseClicked();

    /// The object carrying the close button; may be empty.
    Engine::Ref<Engine::SceneObject> closeBtn;
};

}  // namespace Game::UI
