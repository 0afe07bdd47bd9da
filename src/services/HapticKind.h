#pragma once

#include <cstdint>

namespace Game::Services {

/// The haptic feedback kinds the game asks for.
enum class HapticKind : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

}  // namespace Game::Services
