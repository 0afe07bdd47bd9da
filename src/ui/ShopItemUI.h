#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// One offer of the shop: `rewardCount` bombs for `price` coins. A purchase the wallet cannot pay
/// is refused without a word; a paid one takes the coins (the coin displays redraw) and then adds
/// the bombs (the booster buttons redraw).
class ShopItemUI : public Engine::Component {
public:
    /// Coins taken per purchase.
    std::int32_t price = 100;
    /// Bombs given per purchase.
    std::int32_t rewardCount = 1;

    /// Buys the offer once if the wallet holds at least `price` coins; otherwise nothing happens.
    void Buy();

    static void Describe(Engine::FieldList<ShopItemUI>& fields);

protected:
    /// Writes the offer's texts and listens to the purchase button.
    void Start() override;

private:
    /// Buys the offer; may be empty.
    Engine::Ref<Engine::Button> purchaseButton;
    /// Shows "+" and the reward count.
    Engine::Ref<Engine::RichTextLabel> rewardCountText;
    /// Shows the price.
    Engine::Ref<Engine::RichTextLabel> priceText;
};

}  // namespace Game::UI
