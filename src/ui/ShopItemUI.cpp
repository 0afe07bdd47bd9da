/*
 * Shows one offer and carries out its purchase. Start fills the labels from price and rewardCount
 * and routes the button to Buy, which moves value between two saved stores: coins out of the
 * wallet, then bombs into the perks.
 */
#include "ui/ShopItemUI.h"

#include <string>

#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

using CoreTemplate::Scripts::ServiceLocator;

void ShopItemUI::Describe(Engine::FieldList<ShopItemUI>& fields) {
    fields.Field("price", &ShopItemUI::price)
        .Field("rewardCount", &ShopItemUI::rewardCount)
        .Field("purchaseButton", &ShopItemUI::purchaseButton)
        .Field("rewardCountText", &ShopItemUI::rewardCountText)
        .Field("priceText", &ShopItemUI::priceText);
}

void ShopItemUI::Start() {
    // Fetched here too, so that a scene without a wallet is reported when the offer first shows.
    ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>();
    // The labels are written only here, so a price or rewardCount changed after Start affects Buy
    // but not the displayed texts.
    if (Engine::RichTextLabel* label = rewardCountText.Get())
        label->SetText("+" + std::to_string(rewardCount));
    if (Engine::RichTextLabel* label = priceText.Get())
        label->SetText(std::to_string(price));
    if (Engine::Button* button = purchaseButton.Get())
        button->OnClick.Add(this, &ShopItemUI::Buy);
}

void ShopItemUI::Buy() {
    auto& wallet =
        ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>().CurrencySaveData();
    // This check must come before the deduction, which is not conditional itself.
    if (!wallet.HasEnoughMoney(price))
        return;
    // The amount is a signed change: with the default price of 100, a wallet of 250 coins goes to
    // 150, and the bomb count then rises by 1.
    wallet.AdjustMoney(-price, /*silent*/ false);
    ServiceLocator::GetService<CoreTemplate::Scripts::PerksSaveManager>().PerksSaveData().AdjustBombsCount(
        rewardCount);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ShopItemUI)
