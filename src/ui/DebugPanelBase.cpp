/*
 * Gives a panel's buttons, and any outside caller, a way to change the three wallet currencies.
 * Start binds the buttons that are set to AddMoney, AddGems and AddTickets, and these pass the
 * amount straight to the wallet without checking it.
 */
#include "ui/DebugPanelBase.h"

#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

namespace {
// Returns a mutable reference, so the adjustments below reach the manager's own data and not a
// copy.
CoreTemplate::Scripts::CurrencySaveData& Wallet() {
    return CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
        .CurrencySaveData();
}
}  // namespace

void DebugPanelBase::Describe(Engine::FieldList<DebugPanelBase>& fields) {
    Panel::Describe(fields);
    fields.Field("addMoneyButton", &DebugPanelBase::addMoneyButton)
        .Field("addGemsButton", &DebugPanelBase::addGemsButton)
        .Field("addTicketsButton", &DebugPanelBase::addTicketsButton)
        .Field("amount", &DebugPanelBase::amount);
}

void DebugPanelBase::Start() {
    // Keyed by the operation, so each binding is this panel's own listener.
    if (Engine::Button* button = addMoneyButton.Get())
        button->OnClick.Add(Engine::Delegate<>(
            this, [this] { AddMoney(amount); }, 1));
    if (Engine::Button* button = addGemsButton.Get())
        button->OnClick.Add(Engine::Delegate<>(
            this, [this] { AddGems(amount); }, 2));
    if (Engine::Button* button = addTicketsButton.Get())
        button->OnClick.Add(Engine::Delegate<>(
            this, [this] { AddTickets(amount); }, 3));
}

void DebugPanelBase::AddMoney(std::int32_t money) {
    // Announcing the change is what makes listening labels, such as the one in CoinsPanel, redraw
    // without being told from here.
    Wallet().AdjustMoney(money, /*silent*/ false);
}

void DebugPanelBase::AddGems(std::int32_t gems) {
    Wallet().AdjustGems(gems, /*silent*/ false);
}

void DebugPanelBase::AddTickets(std::int32_t tickets) {
    Wallet().AdjustTickets(tickets, /*silent*/ false);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::DebugPanelBase)
