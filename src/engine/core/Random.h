#pragma once

#include <cstdint>
#include <random>

namespace Engine {

/// The one seedable generator of the game, so that tests and replays are deterministic.
class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static std::int32_t Range(std::int32_t minInclusive, std::int32_t maxExclusive);
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);

    /// A second stream for what only shows (particles, camera shakes), seeded by InitState too.
    /// Drawing from it never changes what the game's own stream gives next, so an effect cannot
    /// change how a level plays out. Same ranges as Value and Range.
    static float EffectValue();
    static std::int32_t EffectRange(std::int32_t minInclusive, std::int32_t maxExclusive);
    static float EffectRange(float min, float max);

    /// Seed offset of the effect stream, so that the two never run in step.
    static constexpr std::uint32_t EffectSeedOffset = 0x5BD1E995u;

    /// Both streams of the world running now (each isolated world draws from its own). A copy of
    /// a level takes the game's streams so that it draws what the game would draw next.
    struct Streams {
        std::mt19937 game{5489u};
        std::mt19937 effects{5489u + EffectSeedOffset};
    };
    static Streams& CurrentStreams();

    /// Both streams exactly as they stand, to be put back later (an undo of a level move).
    struct State {
        std::mt19937 game;
        std::mt19937 effect;
    };
    static State SaveState() { return State{Generator(), EffectGenerator()}; }
    static void RestoreState(const State& state) {
        Generator() = state.game;
        EffectGenerator() = state.effect;
    }

private:
    static std::mt19937& Generator() { return CurrentStreams().game; }
    static std::mt19937& EffectGenerator() { return CurrentStreams().effects; }
};

}  // namespace Engine
