/*
 * Draws integers by bending a random value with a power before scaling it.
 */
#include "core/Numbers.h"

#include <cmath>

#include "engine/core/Random.h"

namespace CoreTemplate::Scripts {

std::int32_t Numbers::Random(std::int32_t from, std::int32_t to, float exp) {
    return Random(from, to, exp, Engine::Random::Value());
}

std::int32_t Numbers::Random(std::int32_t from, std::int32_t to, float exp, float r) {
    // For 1..3 with exp 2 and r 0.5, span is 3 and 0.25 × 3 + 1 = 1.75 floors to 1.
    const float span = static_cast<float>(to - from + 1);
    return static_cast<std::int32_t>(std::floor(std::pow(r, exp) * span + static_cast<float>(from)));
}

}  // namespace CoreTemplate::Scripts
