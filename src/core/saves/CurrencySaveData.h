#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/SaveFile.h"

namespace CoreTemplate::Scripts {

/// The player's wallet: money (coins), gems and tickets. Balances never go below zero; every
/// announced adjustment is published on the currency bus after the balance changed.
class CurrencySaveData {
public:
    BOLTFALL_SAVED_MEMBERS(CurrencySaveData, money, gems, tickets)

    /// Coins held.
    std::int32_t Money() const { return money; }
    /// Gems held.
    std::int32_t Gems() const { return gems; }
    /// Tickets held.
    std::int32_t Tickets() const { return tickets; }

    /// Adds `moneyToAdjust` (negative to spend), never below 0; a debit beyond the balance logs an
    /// error and empties it. Publishes MoneyOnChange unless `silent`.
    void AdjustMoney(std::int32_t moneyToAdjust, bool silent);
    /// The same for gems (GemsOnChange).
    void AdjustGems(std::int32_t gemsToAdjust, bool silent);
    /// The same for tickets (TicketsOnChange).
    void AdjustTickets(std::int32_t ticketsToAdjust, bool silent);

    /// Whether at least `moneyToCheck` coins are held.
    bool HasEnoughMoney(std::int32_t moneyToCheck) const { return money >= moneyToCheck; }
    bool HasEnoughGems(std::int32_t gemsToCheck) const { return gems >= gemsToCheck; }
    bool HasEnoughTickets(std::int32_t ticketsToCheck) const { return tickets >= ticketsToCheck; }
    /// Whether any coin is held.
    bool HasMoney() const { return money > 0; }

    /// "Money: 5; Gems: 2; Tickets: 0;"
    std::string ToString() const;

private:
    std::int32_t money = 0;
    std::int32_t gems = 0;
    std::int32_t tickets = 0;
};

}  // namespace CoreTemplate::Scripts
