/*
 * Each adjustment updates its own count through the shared clamp before publishing that currency's
 * event, so listeners read the new balance.
 */
#include "core/saves/CurrencySaveData.h"

#include "core/events/GameEvents.h"
#include "core/saves/ClampedAdjust.h"

namespace CoreTemplate::Scripts {

void CurrencySaveData::AdjustMoney(std::int32_t moneyToAdjust, bool silent) {
    // Holding 5 and adjusting by -8 sums to -3: the error is logged and 0 is stored.
    Detail::AdjustCount(money, moneyToAdjust, "Attempt to adjust money by ");
    if (!silent)
        CurrencyEventBus::Publish(CurrencyEventType::MoneyOnChange);
}

void CurrencySaveData::AdjustGems(std::int32_t gemsToAdjust, bool silent) {
    Detail::AdjustCount(gems, gemsToAdjust, "Attempt to adjust gems by ");
    if (!silent)
        CurrencyEventBus::Publish(CurrencyEventType::GemsOnChange);
}

void CurrencySaveData::AdjustTickets(std::int32_t ticketsToAdjust, bool silent) {
    Detail::AdjustCount(tickets, ticketsToAdjust, "Attempt to adjust tickets by ");
    // CurrencySaveManager saves on these events, so a silent change does not trigger its save.
    if (!silent)
        CurrencyEventBus::Publish(CurrencyEventType::TicketsOnChange);
}

std::string CurrencySaveData::ToString() const {
    return "Money: " + std::to_string(money) + "; Gems: " + std::to_string(gems) +
           "; Tickets: " + std::to_string(tickets) + ";";
}

}  // namespace CoreTemplate::Scripts
