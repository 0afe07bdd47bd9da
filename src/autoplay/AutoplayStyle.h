#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Game::Autoplay {

/// How the autoplayer chooses and makes its moves.
enum class AutoplayStyle : std::int32_t {
    /// The best line it can see: it taps the instruction away, takes the nearest connector in reach
    /// (a drop level's best-ranked one) at once with a quick drag, and throws a bomb when stuck.
    Best = 0,
    /// A person trying things out: its first gesture goes straight to the level (the instruction
    /// card closes under it), it takes a connector in reach at random, pauses 0 to MaxPauseSeconds
    /// before each move, drags at finger speed a few pixels off the bolt's centre and now and then
    /// orbits the view at random. It throws a bomb only when nothing has come apart for a long while.
    Random = 1,
    /// Only what the hint shows: HintStyle's moves (Autoplayer::SetHintStyle).
    Hint = 2,
};

/// The styles by their command-line names, in the order the usage lists them.
struct AutoplayStyleName {
    std::string_view name;
    AutoplayStyle style;
};
inline constexpr std::array<AutoplayStyleName, 3> AutoplayStyleNames{{
    {"best", AutoplayStyle::Best},
    {"random", AutoplayStyle::Random},
    {"hint", AutoplayStyle::Hint},
}};

/// The style called `name`, or nothing for a name no style has.
inline std::optional<AutoplayStyle> AutoplayStyleFromName(std::string_view name) {
    for (const AutoplayStyleName& entry : AutoplayStyleNames) {
        if (entry.name == name)
            return entry.style;
    }
    return std::nullopt;
}

/// The names of every style, separated by `separator` ("best, random, hint").
inline std::string AutoplayStyleList(std::string_view separator = ", ") {
    std::string list;
    for (const AutoplayStyleName& entry : AutoplayStyleNames) {
        if (!list.empty())
            list += separator;
        list += entry.name;
    }
    return list;
}

}  // namespace Game::Autoplay
