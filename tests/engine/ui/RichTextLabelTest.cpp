/*
 * Checks how marked-up label text is split into runs of one colour each. ParseRuns is called
 * directly with a text and a base colour, so no canvas or world is needed.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichTextLabel.h"

namespace UiTests {
namespace {

// One run the parser should produce, compared field by field with the real one.
struct ExpectedRun {
    std::string text;
    glm::vec4 color;
};

// Closing a tag returns to the colour around it, so nested tags act like a stack. Empty runs are
// dropped and neighbours of equal colour are merged. Colours take six or eight hex digits in
// either case, so the three-digit form stays text together with its closing tag.
TEST(RichTextParsing, ColourTagsBecomeRuns) {
    const glm::vec4 white(1.0f);
    const glm::vec4 red(1, 0, 0, 1);
    const glm::vec4 green(0, 1, 0, 1);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    const glm::vec4 halfBlue(0, 0, 1, 128.0f / 255.0f);
    struct Case {
        const char* text;
        std::vector<ExpectedRun> runs;
    } cases[] = {
        {"plain", {{"plain", white}}},
        {"", {}},
        {"Unscrew the <color=#FF0000>red</color> bolt",
         {{"Unscrew the ", white}, {"red", red}, {" bolt", white}}},
        {"<color=#ff0000>lower-case hex</color>", {{"lower-case hex", red}}},
        {"<color=\"#00FF00\">quoted</color>", {{"quoted", green}}},
        {"<color=#0000FF80>with alpha</color>", {{"with alpha", halfBlue}}},
        {"a<color=#FF0000>b<color=#00FF00>c</color>d</color>e",
         {{"a", white}, {"b", red}, {"c", green}, {"d", red}, {"e", white}}},
        {"<color=#FF0000>never closed", {{"never closed", red}}},
        {"<color=#FF0000></color>", {}},
        {"<color=#FF0000>same</color><color=#FF0000> colour</color>", {{"same colour", red}}},
        // What is not a well-formed colour tag stays as text.
        {"stray </color> close", {{"stray </color> close", white}}},
        {"<color=#GG0000>bad hex</color>", {{"<color=#GG0000>bad hex</color>", white}}},
        {"<color=#FFF>short</color>", {{"<color=#FFF>short</color>", white}}},
        {"<color=#FF0000 unterminated", {{"<color=#FF0000 unterminated", white}}},
        {"<b>bold</b> 1 < 2", {{"<b>bold</b> 1 < 2", white}}},
    };
    for (const Case& c : cases) {
        const std::vector<Engine::UiTextRun> runs = Engine::RichTextLabel::ParseRuns(c.text, white);
        // Stops here when the counts differ, because the loop indexes both lists with the same i.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.text;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.text << " run " << i;
            for (int channel = 0; channel < 4; ++channel) {
                EXPECT_NEAR(runs[i].color[channel], c.runs[i].color[channel], 1e-5f)
                    << c.text << " run " << i;
            }
        }
    }
}

// A base alpha of 0.5 makes the inherited alpha visible, which a fully opaque base would hide. The
// tag replaces red, green and blue only.
TEST(RichTextParsing, TextOutsideTagsTakesTheLabelColourAndItsAlpha) {
    const glm::vec4 base(0.2f, 0.3f, 0.4f, 0.5f);
    const auto runs = Engine::RichTextLabel::ParseRuns("a<color=#FFFFFF>b</color>", base);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].color, base);
    EXPECT_EQ(runs[1].color, glm::vec4(1, 1, 1, 0.5f)) << "a tag without alpha keeps the label's alpha";
}

}  // namespace
}  // namespace UiTests
