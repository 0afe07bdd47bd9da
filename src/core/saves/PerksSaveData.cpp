/*
 * Changes the booster counts and then announces it on the perks bus; the event carries no number,
 * so a listener reads the new count from the inventory.
 */
#include "core/saves/PerksSaveData.h"

#include "core/events/GameEvents.h"
#include "core/saves/ClampedAdjust.h"

namespace CoreTemplate::Scripts {

void PerksSaveData::AdjustBombsCount(std::int32_t countToAdd) {
    Detail::AdjustCount(bombs, countToAdd, "Attempt to add more bombs by ");
    PerksEventBus::Publish(PerksEventType::ChangeBomb);
}

void PerksSaveData::AdjustHintsCount(std::int32_t hintsToAdd) {
    Detail::AdjustCount(hint, hintsToAdd, "Attempt to adjust select to destroy by ");
    PerksEventBus::Publish(PerksEventType::ChangeHint);
}

}  // namespace CoreTemplate::Scripts
