/*
 * Checks the colour helpers of ColorExtensions on glm::vec4 values with components from 0 to 1.
 * Tables of cases give an input and the expected colour, and ExpectColor compares the two
 * component by component. Rejected input is checked by exception type, and the random colours by
 * replaying the same seed.
 */
#include "core/ColorExtensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Random.h"

namespace CoreTests {
using CoreTemplate::Scripts::ColorExtensions;

// Compares with a tolerance because fractions such as 128/255 and the results of float arithmetic
// are not exact.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected, const std::string& what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << what << " component " << i;
}

TEST(ColorExtensions, FromHexAndFromIntReadRgbAndIgnoreHigherBits) {
    struct Case {
        const char* text;
        glm::vec4 expected;
    } cases[] = {
        {"#FF8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"ff8000", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f}},
        {"##00#FF00", {0.0f, 1.0f, 0.0f, 1.0f}},  // every number sign goes
        {"#FFFFFFFF", {1.0f, 1.0f, 1.0f, 1.0f}},  // eight digits wrap to a negative 32-bit value
        {"#12345678", {0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f, 1.0f}},  // the top byte is ignored
        {"#0", {0.0f, 0.0f, 0.0f, 1.0f}},
    };
    for (const Case& test : cases)
        ExpectColor(ColorExtensions::FromHex(test.text), test.expected, test.text);

    // 65280 is 255 * 256, so only the green byte is set.
    ExpectColor(ColorExtensions::FromInt(65280), {0, 1, 0, 1}, "FromInt(0x00FF00)");
    ExpectColor(ColorExtensions::FromInt(0x7F0000FF), {0, 0, 1, 1}, "FromInt with high bits");
    ExpectColor(ColorExtensions::FromInt(-1), {1, 1, 1, 1}, "FromInt(-1)");
}

TEST(ColorExtensions, FromHexRejectsTextThatIsNotAHexNumberOrTooLong) {
    // After the number signs are removed, the first two have no digits left. The others hold a
    // letter beyond F, a space, a sign and a 0x prefix.
    for (const char* text : {"", "#", "#GG0000", "#FF 800", "-FF", "0xFF"}) {
        EXPECT_THROW(ColorExtensions::FromHex(text), std::invalid_argument) << '"' << text << '"';
    }
    // The limit is on digits, not on value: nine zeros are rejected although the number is 0.
    for (const char* text : {"#123456789", "000000000"}) {
        EXPECT_THROW(ColorExtensions::FromHex(text), std::overflow_error) << text;
    }
}

TEST(ColorExtensions, ComponentWiseOperations) {
    // The grey value is the plain average, (0.2 + 0.4 + 0.6) / 3 = 0.4. Blending halfway also
    // moves alpha, from 0.5 to 0.75.
    const glm::vec4 color{0.2f, 0.4f, 0.6f, 0.5f};
    const glm::vec4 target{1.0f, 0.0f, 0.4f, 1.0f};
    struct Case {
        const char* name;
        glm::vec4 actual;
        glm::vec4 expected;
    } cases[] = {
        {"AdjustBrightness keeps alpha, no clamping",
         ColorExtensions::AdjustBrightness(color, 3.0f),
         {0.6f, 1.2f, 1.8f, 0.5f}},
        {"SetAlpha", ColorExtensions::SetAlpha(color, 0.9f), {0.2f, 0.4f, 0.6f, 0.9f}},
        {"Blend halfway", ColorExtensions::Blend(color, target, 0.5f), {0.6f, 0.2f, 0.5f, 0.75f}},
        {"Blend beyond 1 clamps to the blend colour", ColorExtensions::Blend(color, target, 2.0f), target},
        {"Blend below 0 clamps to the colour", ColorExtensions::Blend(color, target, -1.0f), color},
        {"ToGrayscale", ColorExtensions::ToGrayscale(color), {0.4f, 0.4f, 0.4f, 0.5f}},
        {"Invert keeps alpha", ColorExtensions::Invert(color), {0.8f, 0.6f, 0.4f, 0.5f}},
    };
    for (const Case& test : cases)
        ExpectColor(test.actual, test.expected, test.name);
}

TEST(ColorExtensions, GetColorByIndexNamesTheFourComponentsOnly) {
    const glm::vec4 color{0.1f, 0.2f, 0.3f, 0.4f};
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(ColorExtensions::GetColorByIndex(color, index), color[index]);
    // The nearest indices outside 0 to 3. The exception is caught by hand because its message is
    // checked too.
    for (int index : {4, -1}) {
        try {
            ColorExtensions::GetColorByIndex(color, index);
            FAIL() << "index " << index;
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Invalid color component index!");
        }
    }
}

TEST(ColorExtensions, RandomColoursDrawInComponentOrder) {
    Engine::Random::InitState(7);
    // Declarators in one statement are evaluated from left to right, so the draws are in the order
    // r, g, b, a. As function arguments their order would not be fixed.
    const float r = Engine::Random::Value(), g = Engine::Random::Value(), b = Engine::Random::Value(),
                a = Engine::Random::Value();

    Engine::Random::InitState(7);
    ExpectColor(ColorExtensions::RandomColorRgba(), {r, g, b, a}, "RandomColorRgba");
    Engine::Random::InitState(7);
    ExpectColor(ColorExtensions::RandomColorRGB(), {r, g, b, 1.0f}, "RandomColorRGB");
}

}  // namespace CoreTests
