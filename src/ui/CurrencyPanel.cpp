/*
 * Shows up to three wallet counts, each behind its own optional label. Subscriptions last only
 * from OnEnable to OnDisable, so the redraw in OnEnable makes up for changes missed in between.
 * Every path ends in the ReDraw methods, which read the wallet afresh and keep no count of their
 * own.
 */
#include "ui/CurrencyPanel.h"

#include <string>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

using CoreTemplate::Scripts::CurrencyEventBus;
using CoreTemplate::Scripts::CurrencyEventType;

namespace {
const CoreTemplate::Scripts::CurrencySaveData& Wallet() {
    return CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
        .CurrencySaveData();
}

// A disabled label is left alone.
void Draw(const CoreTemplate::Scripts::Optional<Engine::Ref<Engine::RichTextLabel>>& label,
          std::int32_t count) {
    if (!label.Enabled())
        return;
    if (Engine::RichTextLabel* text = label.Value().Get())
        text->SetText(std::to_string(count));
}
}  // namespace

void CurrencyPanel::Describe(Engine::FieldList<CurrencyPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("moneyText", &CurrencyPanel::moneyText)
        .Field("gemsText", &CurrencyPanel::gemsText)
        .Field("ticketsText", &CurrencyPanel::ticketsText);
}

// Covers the first showing, for which OnEnable skips its own redraw because the panel has not
// started yet.
void CurrencyPanel::Start() {
    ReDrawMoney();
    ReDrawGems();
    ReDrawTickets();
}

void CurrencyPanel::OnEnable() {
    Panel::OnEnable();
    // The flag is read at enable time: a label switched on later is not listened for until the
    // panel is enabled again.
    if (moneyText.Enabled())
        CurrencyEventBus::Subscribe(CurrencyEventType::MoneyOnChange, this, &CurrencyPanel::ReDrawMoney);
    if (gemsText.Enabled())
        CurrencyEventBus::Subscribe(CurrencyEventType::GemsOnChange, this, &CurrencyPanel::ReDrawGems);
    if (ticketsText.Enabled())
        CurrencyEventBus::Subscribe(CurrencyEventType::TicketsOnChange, this, &CurrencyPanel::ReDrawTickets);
    // Changes made while the panel was hidden were not heard. The wallet is read from the first
    // start on: an enable before it may precede the services.
    if (HasStarted()) {
        ReDrawMoney();
        ReDrawGems();
        ReDrawTickets();
    }
}

void CurrencyPanel::OnDisable() {
    Panel::OnDisable();
    // All three are removed without looking at the flags, so a listener added while its label was
    // enabled goes even if the label has been disabled since.
    CurrencyEventBus::Unsubscribe(CurrencyEventType::MoneyOnChange, this, &CurrencyPanel::ReDrawMoney);
    CurrencyEventBus::Unsubscribe(CurrencyEventType::GemsOnChange, this, &CurrencyPanel::ReDrawGems);
    CurrencyEventBus::Unsubscribe(CurrencyEventType::TicketsOnChange, this, &CurrencyPanel::ReDrawTickets);
}

void CurrencyPanel::ReDrawMoney() {
    // Draw repeats this check, but its arguments are evaluated first; testing here keeps a
    // disabled label from asking for the wallet service at all.
    if (moneyText.Enabled())
        Draw(moneyText, Wallet().Money());
}

void CurrencyPanel::ReDrawGems() {
    if (gemsText.Enabled())
        Draw(gemsText, Wallet().Gems());
}

void CurrencyPanel::ReDrawTickets() {
    if (ticketsText.Enabled())
        Draw(ticketsText, Wallet().Tickets());
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::CurrencyPanel)
