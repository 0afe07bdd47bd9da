#include "engine/core/Random.h"

#include "engine/core/WorldContext.h"

namespace Engine {

Random::Streams& Random::CurrentStreams() {
    return WorldLocal<Streams>::Get();
}

namespace {

float ValueFrom(std::mt19937& generator) {
    // 24 bits fit a float exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    const std::uint32_t bits = generator() >> 8;
    return static_cast<float>(bits) / 16777215.0f;
}

std::int32_t RangeFrom(std::mt19937& generator, std::int32_t minInclusive, std::int32_t maxExclusive) {
    // An empty range returns without drawing, so it does not advance the stream.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The widest range spans 4294967295, too much for 32-bit signed arithmetic. For 3 to 7 the
    // span is 4, and a draw of 10 gives 3 + 10 % 4 = 5.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<std::int32_t>(minInclusive + static_cast<std::int64_t>(generator() % span));
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    Generator().seed(seed);
    EffectGenerator().seed(seed + EffectSeedOffset);
}

float Random::Value() {
    return ValueFrom(Generator());
}

std::int32_t Random::Range(std::int32_t minInclusive, std::int32_t maxExclusive) {
    return RangeFrom(Generator(), minInclusive, maxExclusive);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

float Random::EffectValue() {
    return ValueFrom(EffectGenerator());
}

std::int32_t Random::EffectRange(std::int32_t minInclusive, std::int32_t maxExclusive) {
    return RangeFrom(EffectGenerator(), minInclusive, maxExclusive);
}

float Random::EffectRange(float min, float max) {
    return min + (max - min) * EffectValue();
}

}  // namespace Engine
