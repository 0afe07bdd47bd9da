#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/NumberText.h"

namespace {

using Engine::NumberText::Parse;
using Engine::NumberText::Shortest;
namespace Portable = Engine::NumberText::Portable;

// Prediction: the C-library fallback (what the browser build uses) reads and writes exactly what
// std::from_chars / to_chars do, including refusing what from_chars refuses.
struct ParseCase {
    const char* text;
    bool ok;
    double value;  // when ok
};

const ParseCase ParseCases[] = {
    {"1.5", true, 1.5}, {"-2e3", true, -2000.0}, {"0", true, 0.0},    {"12.5", true, 12.5},
    {".5", true, 0.5},  {"1e-3", true, 0.001},   {"", false, 0},      {"+1", false, 0},
    {" 1", false, 0},   {"1 ", false, 0},        {"1.5x", false, 0},  {"0x10", false, 0},
    {"abc", false, 0},  {"1e", false, 0},        {"1e999", false, 0},
};

TEST(NumberText, FallbackParsesAsFromChars) {
    for (const ParseCase& c : ParseCases) {
        for (const bool portable : {false, true}) {
            const std::string label = std::string("'") + c.text + "' " + (portable ? "portable" : "library");
            double asDouble = -7.0;
            float asFloat = -7.0f;
            const bool doubleOk = portable ? Portable::Parse(c.text, asDouble) : Parse(c.text, asDouble);
            const bool floatOk = portable ? Portable::Parse(c.text, asFloat) : Parse(c.text, asFloat);
            EXPECT_EQ(doubleOk, c.ok) << label << " as double";
            EXPECT_EQ(floatOk, c.ok) << label << " as float";
            if (c.ok) {
                EXPECT_EQ(asDouble, c.value) << label;
                EXPECT_EQ(asFloat, static_cast<float>(c.value)) << label;
            } else {
                EXPECT_EQ(asDouble, -7.0) << label << ": a refused text leaves the value alone";
                EXPECT_EQ(asFloat, -7.0f) << label << ": a refused text leaves the value alone";
            }
        }
    }
}

TEST(NumberText, FallbackFormatsTheShortestTextThatReadsBack) {
    const float values[] = {58.5f, 50.0f,  0.1f,  1.0f / 3.0f, 59.94f, 123456.7f, 1e-6f,
                            0.0f,  -2.25f, 1e10f, 3e38f,       1e-40f, 100.0f,    1234567.0f};
    for (const float value : values) {
        const std::string library = Shortest(value), portable = Portable::Shortest(value);
        EXPECT_EQ(portable, library) << "value " << value;
        EXPECT_EQ(std::strtof(portable.c_str(), nullptr), value) << portable << " reads back";
    }
}

}  // namespace
