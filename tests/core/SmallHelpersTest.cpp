/*
 * Covers small arithmetic helpers: mapping a float from one range to another, changing single
 * vector components, and drawing biased whole numbers. Tables of inputs and results do most of the
 * work, and a seeded run of a thousand draws checks which way the bias leans.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/FloatExtensions.h"
#include "core/Numbers.h"
#include "core/Vector3Extensions.h"
#include "engine/core/Random.h"

namespace CoreTests {
using namespace CoreTemplate::Scripts;

TEST(FloatExtensions, MapIsLinearAndUnclamped) {
    struct Case {
        float x, inMin, inMax, outMin, outMax, expected;
    } cases[] = {
        {5, 0, 10, 0, 100, 50}, {15, 0, 10, 0, 100, 150}, {-5, 0, 10, 0, 100, -50},
        {2, 0, 4, 10, 0, 5},    {0, -1, 1, 0, 1, 0.5f},
    };
    // An input of 2 in 0 to 4 is halfway, so an output range of 10 down to 0 gives 5; ranges may
    // run backwards. An input of 15 in 0 to 10 passes the end and gives 150.
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FloatExtensions::Map(c.x, c.inMin, c.inMax, c.outMin, c.outMax), c.expected);
    // An input range of zero width divides by zero without an error: (1 - 2) / 0 gives an infinity
    // and (2 - 2) / 0 gives NaN.
    EXPECT_TRUE(std::isinf(FloatExtensions::Map(1, 2, 2, 0, 1)));
    EXPECT_TRUE(std::isnan(FloatExtensions::Map(2, 2, 2, 0, 1)));
}

TEST(Vector3Extensions, ReplaceOrAddOneComponent) {
    const glm::vec3 v{1, 2, 3};
    struct Case {
        glm::vec3 actual, expected;
    } cases[] = {
        {Vector3Extensions::WithX(v, 9), {9, 2, 3}},
        {Vector3Extensions::WithY(v, 9), {1, 9, 3}},
        {Vector3Extensions::WithZ(v, 9), {1, 2, 9}},
        {Vector3Extensions::AddX(v, 1), {2, 2, 3}},
        {Vector3Extensions::AddY(v, 1), {1, 3, 3}},
        {Vector3Extensions::AddZ(v, 1), {1, 2, 4}},
        {Vector3Extensions::Set(v), {1, 2, 3}},
        {Vector3Extensions::Set(v, std::nullopt, 0.0f), {1, 0, 3}},
        {Vector3Extensions::Set(v, 7.0f, std::nullopt, 8.0f), {7, 2, 8}},
    };
    // Set keeps a component whose argument is empty or left out, so 0 counts as a real
    // replacement: the row with 0.0f clears y and keeps x and z.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(Numbers, RandomFloorsTheBiasedDraw) {
    // The largest float below 1, hence the highest draw that still lands inside the range.
    const float belowOne = std::nextafter(1.0f, 0.0f);
    struct Case {
        int from, to;
        float exp, r;
        int expected;
    } cases[] = {
        {1, 3, 1, belowOne, 3}, {1, 3, 1, 1.0f, 4},                      // r exactly 1 lands one above `to`
        {1, 3, 1, 0.0f, 1},     {1, 3, 1, 0.5f, 2}, {0, 9, 2, 0.5f, 2},  // 0.25 × 10
        {0, 9, 0.5f, 0.25f, 5},                                          // 0.5 × 10
        {-2, 2, 1, 0.0f, -2},
    };
    // The result is from plus the floor of r to the power exp, times the number of values. For 1
    // to 3 with r = 0.5 that is 1 + floor(0.5 × 3) = 2; for 0 to 9 with exp = 2 it is floor(2.5) =
    // 2.
    for (const Case& c : cases) {
        EXPECT_EQ(Numbers::Random(c.from, c.to, c.exp, c.r), c.expected)
            << c.from << ".." << c.to << " r=" << c.r;
    }
}

TEST(Numbers, ExponentsAboveOneFavourTheLowEnd) {
    Engine::Random::InitState(11);
    int lowHeavy = 0, highHeavy = 0;
    for (int draw = 0; draw < 1000; ++draw) {
        const int biased = Numbers::Random(0, 9, 3.0f);
        const int inverse = Numbers::Random(0, 9, 1.0f / 3.0f);
        ASSERT_GE(biased, 0);
        // The bound is 10 and not 9 because a draw of exactly 1 lands one above the top.
        ASSERT_LE(inverse, 10);
        lowHeavy += biased < 5;
        highHeavy += inverse >= 5;
    }
    // With exponent 3, a result below 5 needs r below about 0.79; with one third, a result of 5 or
    // more needs r of at least 0.125. Even draws would give roughly 790 and 875 hits, so 700
    // leaves room for chance.
    EXPECT_GT(lowHeavy, 700);
    EXPECT_GT(highHeavy, 700);
}

}  // namespace CoreTests
