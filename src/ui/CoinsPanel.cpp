/*
 * Keeps one label in step with the money in the saved wallet. The subscription runs from Start to
 * OnDestroy, so it also spans the time the component is disabled. RedrawCoins takes no amount from
 * the event and reads the wallet afresh, which lets the start, enable and event paths share it.
 */
#include "ui/CoinsPanel.h"

#include <string>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

using CoreTemplate::Scripts::CurrencyEventBus;
using CoreTemplate::Scripts::CurrencyEventType;

void CoinsPanel::Describe(Engine::FieldList<CoinsPanel>& fields) {
    fields.Field("coinsText", &CoinsPanel::coinsText);
}

void CoinsPanel::Start() {
    CurrencyEventBus::Subscribe(CurrencyEventType::MoneyOnChange, this, &CoinsPanel::RedrawCoins);
    RedrawCoins();
}

void CoinsPanel::OnEnable() {
    // The wallet is read from the first start on: an enable before it may precede the services.
    if (HasStarted())
        RedrawCoins();
}

void CoinsPanel::OnDestroy() {
    CurrencyEventBus::Unsubscribe(CurrencyEventType::MoneyOnChange, this, &CoinsPanel::RedrawCoins);
}

void CoinsPanel::RedrawCoins() {
    // The wallet is fetched before the label is checked, so the service must be available even
    // when no label is set.
    const auto& wallet =
        CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
            .CurrencySaveData();
    if (Engine::RichTextLabel* label = coinsText.Get())
        label->SetText(std::to_string(wallet.Money()));
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::CoinsPanel)
