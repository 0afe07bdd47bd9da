#pragma once

#include <cstdint>

namespace Game::Scenarios {

/// What a dropped subject landed on at its deciding contact.
enum class DropCollisionType : std::int32_t {
    /// A target, right or wrong.
    Target = 0,
    /// The ground.
    Other = 1,
};

}  // namespace Game::Scenarios
