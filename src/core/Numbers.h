#pragma once

#include <cstdint>

namespace CoreTemplate::Scripts {

/// Integer draws.
class Numbers {
public:
    Numbers() = delete;

    /// floor(r^exp × (to − from + 1) + from) with r the engine's random value in [0, 1]. `exp` = 1
    /// is uniform over from..to, `exp` > 1 favours values near `from`, `exp` < 1 values near `to`.
    /// Because r may be exactly 1, the draw can (rarely) be to + 1.
    static std::int32_t Random(std::int32_t from, std::int32_t to, float exp);
    /// The same formula with the random value `r` given.
    static std::int32_t Random(std::int32_t from, std::int32_t to, float exp, float r);
};

}  // namespace CoreTemplate::Scripts
