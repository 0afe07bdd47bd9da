#include "ui/ShopItemUI.h"

#include <string>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "services/AudioManager.h"
#include "ui/ShopPanel.h"

namespace Game::UI {

using CoreTemplate::Scripts::CurrencyEventBus;
using CoreTemplate::Scripts::CurrencyEventType;
using CoreTemplate::Scripts::ServiceLocator;

namespace {
void PlaySound(const char* clip) {
    if (auto* audio = Game::Services::AudioManager::Existing())
        audio->Play2DSound(std::string(clip));
}
}  // namespace

void ShopItemUI::Describe(Engine::FieldList<ShopItemUI>& fields) {
    fields.Field("price", &ShopItemUI::price)
        .Field("rewardCount", &ShopItemUI::rewardCount)
        .Field("purchaseButton", &ShopItemUI::purchaseButton)
        .Field("rewardCountText", &ShopItemUI::rewardCountText)
        .Field("priceText", &ShopItemUI::priceText)
        .Field("purchaseFace", &ShopItemUI::purchaseFace)
        .Field("purchaseShadow", &ShopItemUI::purchaseShadow)
        .Field("affordableColor", &ShopItemUI::affordableColor)
        .Field("unaffordableColor", &ShopItemUI::unaffordableColor)
        .Field("affordableShadowColor", &ShopItemUI::affordableShadowColor)
        .Field("unaffordableShadowColor", &ShopItemUI::unaffordableShadowColor)
        .Field("priceColor", &ShopItemUI::priceColor)
        .Field("unaffordablePriceColor", &ShopItemUI::unaffordablePriceColor);
}

void ShopItemUI::Start() {
    // Fetched here too, so that a scene without a wallet is reported when the offer first shows.
    ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>();
    if (Engine::RichTextLabel* label = rewardCountText.Get())
        label->SetText("+" + std::to_string(rewardCount));
    if (Engine::RichTextLabel* label = priceText.Get())
        label->SetText(std::to_string(price));
    if (Engine::Button* button = purchaseButton.Get())
        button->OnClick.Add(this, &ShopItemUI::Buy);
    CurrencyEventBus::Subscribe(CurrencyEventType::MoneyOnChange, this, &ShopItemUI::RedrawAffordability);
    RedrawAffordability();
}

void ShopItemUI::OnEnable() {
    // A silent change made while the shop was hidden is caught up when it shows again.
    if (HasStarted())
        RedrawAffordability();
}

void ShopItemUI::OnDestroy() {
    CurrencyEventBus::Unsubscribe(CurrencyEventType::MoneyOnChange, this, &ShopItemUI::RedrawAffordability);
}

bool ShopItemUI::IsAffordable() const {
    return ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
        .CurrencySaveData()
        .HasEnoughMoney(price);
}

void ShopItemUI::RedrawAffordability() {
    const bool affordable = IsAffordable();
    if (Engine::Image* face = purchaseFace.Get())
        face->SetColor(affordable ? affordableColor : unaffordableColor);
    if (Engine::Image* shadow = purchaseShadow.Get())
        shadow->SetColor(affordable ? affordableShadowColor : unaffordableShadowColor);
    if (Engine::RichTextLabel* label = priceText.Get())
        label->SetColor(affordable ? priceColor : unaffordablePriceColor);
}

void ShopItemUI::Buy() {
    auto& wallet =
        ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>().CurrencySaveData();
    if (!wallet.HasEnoughMoney(price))
        return;
    wallet.AdjustMoney(-price, /*silent*/ false);
    ServiceLocator::GetService<CoreTemplate::Scripts::PerksSaveManager>().PerksSaveData().AdjustBombsCount(
        rewardCount);
    PlaySound(PurchaseSound);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ShopItemUI)
