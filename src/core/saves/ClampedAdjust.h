#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace CoreTemplate::Scripts::Detail {

/// The clamped adjustment shared by the wallet and the booster inventory: a debit beyond the held
/// count logs "<prefix><amount> failed. Not enough funds." and leaves 0. Sums are taken in 64 bits
/// and capped at the largest 32-bit count, so a huge credit cannot wrap into a negative balance.
inline void AdjustCount(std::int32_t& count, std::int32_t amount, std::string_view messagePrefix) {
    const std::int64_t sum = static_cast<std::int64_t>(count) + amount;
    if (amount < 0 && sum < 0) {
        Engine::Log::Error(std::string(messagePrefix) + std::to_string(amount) +
                           " failed. Not enough funds.");
    }
    count =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace CoreTemplate::Scripts::Detail
