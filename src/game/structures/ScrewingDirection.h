#pragma once

#include <cstdint>

namespace Game::Structures {

/// How a bolt moves towards its target: driven by the unscrew amount, returning after a release,
/// or resting.
enum class ScrewingDirection : std::int32_t { Screwing = 1, UnScrewing = -1, None = 0 };

}  // namespace Game::Structures
