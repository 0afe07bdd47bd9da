/*
 * Lays out text blocks with a fixed-width measuring function and compares the resulting pieces,
 * line numbers and top edge with hand-computed values. Block() builds the input, LayoutText()
 * measures it through Monospace(), and one table-driven test checks the outcome, then looks at run
 * colours separately.
 */
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

namespace Engine::RenderTests {
namespace {

// Every character is 10 pixels wide, so widths are easy to predict.
float Monospace(std::string_view text) {
    return 10.0f * static_cast<float>(text.size());
}

UiText Block(float width, TextAlign align, std::vector<UiTextRun> runs) {
    UiText text;
    // The rect starts at x 100 and spans y 200 to 300, so only its width varies and its middle
    // stays at y 250.
    text.min = {100, 200};
    text.max = {100 + width, 300};
    text.align = align;
    text.runs = std::move(runs);
    return text;
}

struct Expected {
    std::string text;
    float x;
    int line;
};

TEST(TextLayout, WrapsAlignsAndKeepsRunColours) {
    const glm::vec4 white(1), red(1, 0, 0, 1);
    // Four characters are 40 wide: in a 200 box from x 100 they start at 180 centred (100 + 160 /
    // 2) and at 260 on the right. At width 75 "one two" (70) fits and "three" wraps, dropping the
    // space between. A run's trailing space moves to the next piece: "Get" ends at 130, where "
    // 10" begins.
    struct Case {
        const char* what;
        UiText text;
        std::vector<Expected> pieces;
        int lines;
    } cases[] = {
        {"fits on one line, left",
         Block(200, TextAlign::Left, {{"one two", white}}),
         {{"one two", 100, 0}},
         1},
        {"centred", Block(200, TextAlign::Center, {{"abcd", white}}), {{"abcd", 180, 0}}, 1},
        {"right", Block(200, TextAlign::Right, {{"abcd", white}}), {{"abcd", 260, 0}}, 1},
        {"wraps at the width",
         Block(75, TextAlign::Left, {{"one two three", white}}),
         {{"one two", 100, 0}, {"three", 100, 1}},
         2},
        {"a word wider than the box stays whole",
         Block(30, TextAlign::Left, {{"enormous a", white}}),
         {{"enormous", 100, 0}, {"a", 100, 1}},
         2},
        {"newlines break, twice makes an empty line",
         Block(500, TextAlign::Left, {{"a\n\nb", white}}),
         {{"a", 100, 0}, {"b", 100, 2}},
         3},
        {"colour runs become pieces on one line",
         Block(500, TextAlign::Left, {{"Get ", white}, {"10", red}, {" coins", white}}),
         {{"Get", 100, 0}, {" 10", 130, 0}, {" coins", 160, 0}},
         1},
        {"empty", Block(100, TextAlign::Center, {}), {}, 0},
    };
    for (const Case& c : cases) {
        const TextLayoutResult layout = LayoutText(c.text, Monospace, 20.0f);
        EXPECT_EQ(layout.lineCount, c.lines) << c.what;
        // Stops the test on a mismatch, since the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(layout.pieces.size(), c.pieces.size()) << c.what;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(layout.pieces[i].text, c.pieces[i].text) << c.what;
            EXPECT_FLOAT_EQ(layout.pieces[i].x, c.pieces[i].x) << c.what << " piece " << i;
            EXPECT_EQ(layout.pieces[i].line, c.pieces[i].line) << c.what << " piece " << i;
        }
        // The block is centred on the rect's middle (y 250).
        EXPECT_FLOAT_EQ(layout.top, 250.0f + 10.0f * static_cast<float>(c.lines)) << c.what;
    }
    // Index 6 is the colour-run case, so reordering or inserting rows above it in the table means
    // updating this number.
    const TextLayoutResult colours = LayoutText(cases[6].text, Monospace, 20.0f);
    EXPECT_EQ(colours.pieces[1].color, red);
    EXPECT_EQ(colours.pieces[2].color, white);
}

}  // namespace
}  // namespace Engine::RenderTests
