#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::UI {

/// One offer of the shop: `rewardCount` bombs for `price` coins. It shows whether the wallet can
/// pay for it, and follows every announced money change:
///
///   affordable     the purchase button's face in `affordableColor` (its shadow in
///                  `affordableShadowColor`), the price in `priceColor`;
///                  a tap takes the coins (the coin displays redraw), adds the bombs (the bomb
///                  displays count up) and plays PurchaseSound
///   unaffordable   the face in `unaffordableColor` (the shadow in `unaffordableShadowColor`), the
///                  price in `unaffordablePriceColor`; a tap changes nothing and says
///                  nothing (the colours already tell that the coins are short)
class ShopItemUI : public Engine::Component {
public:
    /// Played when a purchase goes through.
    static constexpr const char* PurchaseSound = "purchase.wav";

    /// Coins taken per purchase.
    std::int32_t price = 100;
    /// Bombs given per purchase.
    std::int32_t rewardCount = 1;

    /// Buys the offer once if the wallet holds at least `price` coins; otherwise nothing changes.
    void Buy();
    /// Whether the wallet holds the price now.
    bool IsAffordable() const;
    /// Colours the button and the price by IsAffordable.
    void RedrawAffordability();

    static void Describe(Engine::FieldList<ShopItemUI>& fields);

protected:
    /// Writes the offer's texts, listens to the purchase button and to money changes.
    void Start() override;
    /// Once started, shows the affordability as it stands.
    void OnEnable() override;
    /// Stops listening to money changes.
    void OnDestroy() override;

private:
    /// Buys the offer; may be empty.
    Engine::Ref<Engine::Button> purchaseButton;
    /// Shows "+" and the reward count.
    Engine::Ref<Engine::RichTextLabel> rewardCountText;
    /// Shows the price.
    Engine::Ref<Engine::RichTextLabel> priceText;
    /// The purchase button's face and the shadow under it, coloured by affordability; may be empty.
    Engine::Ref<Engine::Image> purchaseFace;
    Engine::Ref<Engine::Image> purchaseShadow;
    // Defaults: the shop's green (#3DBE5A on #2A8E43), a grey (#B8C2CC on #97A3AF), a white price
    // and a red one (#D64545).
    glm::vec4 affordableColor = glm::vec4(0x3D, 0xBE, 0x5A, 0xFF) / 255.0f;
    glm::vec4 unaffordableColor = glm::vec4(0xB8, 0xC2, 0xCC, 0xFF) / 255.0f;
    glm::vec4 affordableShadowColor = glm::vec4(0x2A, 0x8E, 0x43, 0xFF) / 255.0f;
    glm::vec4 unaffordableShadowColor = glm::vec4(0x97, 0xA3, 0xAF, 0xFF) / 255.0f;
    glm::vec4 priceColor{1.0f};
    glm::vec4 unaffordablePriceColor = glm::vec4(0xD6, 0x45, 0x45, 0xFF) / 255.0f;
};

}  // namespace Game::UI
