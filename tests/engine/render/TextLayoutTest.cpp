#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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
        {"a word wider than the box breaks between its letters",
         Block(30, TextAlign::Left, {{"enormous a", white}}),
         {{"eno", 100, 0}, {"rmo", 100, 1}, {"us", 100, 2}, {"a", 100, 3}},
         4},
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
        ASSERT_EQ(layout.pieces.size(), c.pieces.size()) << c.what;
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(layout.pieces[i].text, c.pieces[i].text) << c.what;
            EXPECT_FLOAT_EQ(layout.pieces[i].x, c.pieces[i].x) << c.what << " piece " << i;
            EXPECT_EQ(layout.pieces[i].line, c.pieces[i].line) << c.what << " piece " << i;
        }
        // The block is centred on the rect's middle (y 250).
        EXPECT_FLOAT_EQ(layout.top, 250.0f + 10.0f * static_cast<float>(c.lines)) << c.what;
    }
    const TextLayoutResult colours = LayoutText(cases[6].text, Monospace, 20.0f);
    EXPECT_EQ(colours.pieces[1].color, red);
    EXPECT_EQ(colours.pieces[2].color, white);
}

// The lines of `layout` as text, top first.
std::vector<std::string> Lines(const TextLayoutResult& layout) {
    std::vector<std::string> lines(static_cast<std::size_t>(layout.lineCount));
    for (const TextPiece& piece : layout.pieces)
        lines[static_cast<std::size_t>(piece.line)] += piece.text;
    return lines;
}

// Prediction: no line is wider than the rect or than the widest texture, whatever the text: words
// too wide for a line break between whole letters (a letter of several bytes is never cut, every
// line takes at least one letter); only the lines that fit the rect's height are kept.
TEST(TextLayout, BreaksLinesToTheWidthAndKeepsTheLinesThatFitTheHeight) {
    const glm::vec4 white(1);
    // Kerning: "AV" is 4 pixels narrower than its letters, "WW" 5 pixels wider.
    auto kerned = [](std::string_view text) {
        float width = Monospace(text);
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text.substr(i, 2) == "AV")
                width -= 4.0f;
            if (text.substr(i, 2) == "WW")
                width += 5.0f;
        }
        return width;
    };
    // Two bytes, one letter 10 pixels wide.
    auto letters = [](std::string_view text) {
        float width = 0.0f;
        for (char c : text)
            width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0.0f : 10.0f;
        return width;
    };
    struct Case {
        const char* what;
        float width;
        float height;  // of the rect; line height is 20
        std::string text;
        std::function<float(std::string_view)> measure;
        float maxLineWidth;
        std::vector<std::string> lines;
        int hidden;
    } cases[] = {
        {"a word of exactly the width stays whole", 50, 200, "abcde fg", Monospace, 1e9f, {"abcde", "fg"}, 0},
        {"a long word after a short one starts its own line",
         50,
         200,
         "ab cdefghijkl",
         Monospace,
         1e9f,
         {"ab", "cdefg", "hijkl"},
         0},
        {"the pieces of a long word keep no space",
         40,
         200,
         "x abcdefghij y",
         Monospace,
         1e9f,
         {"x", "abcd", "efgh", "ij y"},
         0},
        {"a rect narrower than one letter still shows one a line",
         5,
         200,
         "abc",
         Monospace,
         1e9f,
         {"a", "b", "c"},
         0},
        {"letters of two bytes are not cut",
         25,
         200,
         "\u00e9\u00e9\u00e9\u00e9\u00e9",
         letters,
         1e9f,
         {"\u00e9\u00e9", "\u00e9\u00e9", "\u00e9"},
         0},
        {"a kerned start is measured whole", 30, 200, "WWWW", kerned, 1e9f, {"WW", "WW"}, 0},
        {"a kerning gain is not wasted", 40, 200, "AVAVA", kerned, 1e9f, {"AVAV", "A"}, 0},
        {"lines are no wider than the widest texture",
         500,
         200,
         "abcdefghijklmno",
         Monospace,
         60.0f,
         {"abcdef", "ghijkl", "mno"},
         0},
        {"the texture limit breaks between words first",
         500,
         200,
         "abc def ghi",
         Monospace,
         75.0f,
         {"abc def", "ghi"},
         0},
        {"lines beyond the height are hidden",
         30,
         60,
         "abcdefghijklmnop",
         Monospace,
         1e9f,
         {"abc", "def", "ghi"},
         3},
        {"half a line more than the height still shows",
         30,
         50,
         "abcdefghi",
         Monospace,
         1e9f,
         {"abc", "def", "ghi"},
         0},
        {"the first line shows in a rect lower than a line", 30, 5, "abcdef", Monospace, 1e9f, {"abc"}, 1},
        // 15 lines of 48 letters and 28; 8 fit (160 pixels: half a line over the rect's 150).
        {"700 letters in a panel", 480, 150, std::string(700, 'W'), Monospace, 1e9f,
         std::vector<std::string>(8, std::string(48, 'W')), 7},
    };
    for (const Case& c : cases) {
        UiText text;
        text.min = {100, 200};
        text.max = {100 + c.width, 200 + c.height};
        text.align = TextAlign::Left;
        text.runs = {{c.text, white}};
        const TextLayoutResult layout = LayoutText(text, c.measure, 20.0f, c.maxLineWidth);
        EXPECT_EQ(Lines(layout), c.lines) << c.what;
        EXPECT_EQ(layout.hiddenLines, c.hidden) << c.what;
        for (const TextPiece& piece : layout.pieces) {
            if (piece.text.size() > 1) {
                EXPECT_LE(piece.width, std::min(c.width, c.maxLineWidth))
                    << c.what << ": \"" << piece.text << "\"";
            }
        }
        // The kept lines are centred on the rect's middle.
        EXPECT_FLOAT_EQ(layout.top, 200.0f + c.height * 0.5f + 10.0f * static_cast<float>(layout.lineCount))
            << c.what;
    }
}

}  // namespace
}  // namespace Engine::RenderTests
