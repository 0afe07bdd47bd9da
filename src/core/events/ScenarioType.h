#pragma once

#include <cstdint>

namespace CoreTemplate::Scripts {

/// The kind of a level; it chooses which gameplay state the level starts (default or special).
enum class ScenarioType : std::int32_t {
    Default = 0,
    Special = 1,
};

}  // namespace CoreTemplate::Scripts
