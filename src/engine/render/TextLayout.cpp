/*
 * Lays out coloured text runs as positioned pieces inside a rectangle. SplitWords() first flattens
 * the runs into words that remember the space and newlines before them; LayoutText() then fills
 * lines greedily with x measured from the line start. Alignment comes in a second pass, because a
 * line's offset depends on its final width.
 */
#include "engine/render/TextLayout.h"

namespace Engine {
namespace {

struct Word {
    std::string text;  // without the space before it
    std::size_t run;
    bool spaceBefore;
    int breaksBefore;  // explicit newlines just before it
};

// Pending space and breaks live outside the run loop, so a space ending one run still separates it
// from the next. Runs of spaces collapse to one, and breaks after the last word are dropped
// because no word carries them.
std::vector<Word> SplitWords(const UiText& text) {
    std::vector<Word> words;
    bool pendingSpace = false;
    int pendingBreaks = 0;
    for (std::size_t run = 0; run < text.runs.size(); ++run) {
        const std::string& source = text.runs[run].text;
        std::string current;
        auto flush = [&] {
            if (current.empty())
                return;
            words.push_back({std::move(current), run, pendingSpace, pendingBreaks});
            current.clear();
            pendingSpace = false;
            pendingBreaks = 0;
        };
        for (char c : source) {
            if (c == ' ' || c == '\t') {
                flush();
                pendingSpace = true;
            } else if (c == '\n') {
                flush();
                ++pendingBreaks;
                // The newline replaces a space before it.
                pendingSpace = false;
            } else {
                current.push_back(c);
            }
        }
        flush();
    }
    return words;
}

}  // namespace

TextLayoutResult LayoutText(const UiText& text, const std::function<float(std::string_view)>& measure,
                            float lineHeight) {
    TextLayoutResult result;
    result.lineHeight = lineHeight;
    const float maxWidth = std::max(text.max.x - text.min.x, 0.0f);
    const float spaceWidth = measure(" ");

    // Greedy line filling; pieces keep the run's colour and join consecutive words of one run.
    std::vector<float> lineWidths;
    std::vector<TextPiece> pieces;
    float cursor = 0.0f;
    int line = 0;
    bool lineEmpty = true;
    for (const Word& word : SplitWords(text)) {
        const float wordWidth = measure(word.text);
        for (int i = 0; i < word.breaksBefore; ++i) {
            lineWidths.push_back(cursor);
            ++line;
            cursor = 0.0f;
            lineEmpty = true;
        }
        const float gap = (!lineEmpty && word.spaceBefore) ? spaceWidth : 0.0f;
        // With maxWidth 100, cursor 60, a space of 5 and a word of 40, the sum 105 wraps. The
        // lineEmpty test lets an overlong word stay on a fresh line instead of wrapping again.
        if (!lineEmpty && cursor + gap + wordWidth > maxWidth) {
            lineWidths.push_back(cursor);
            ++line;
            cursor = 0.0f;
            lineEmpty = true;
        }
        // Worked out again because the wrap above may have emptied the line, where no leading
        // space is wanted.
        const float lead = lineEmpty ? 0.0f : (word.spaceBefore ? spaceWidth : 0.0f);
        TextPiece* last = pieces.empty() ? nullptr : &pieces.back();
        const glm::vec4 color = text.runs[word.run].color;
        // Joining depends on equal colour, not on the run, so neighbouring runs of the same colour
        // merge too.
        if (last && last->line == line && !lineEmpty && last->color == color) {
            // Same line and colour: one piece, so the font's own spacing applies between the words.
            last->text += (lead > 0.0f ? " " : "") + word.text;
            last->width = measure(last->text);
            cursor = last->x + last->width;
        } else {
            pieces.push_back({(lead > 0.0f ? " " : "") + word.text, color, cursor, 0.0f, line});
            pieces.back().width = measure(pieces.back().text);
            cursor += pieces.back().width;
        }
        lineEmpty = false;
    }
    // Closes the last line, giving each line index an entry in lineWidths; text without words
    // keeps a lineCount of 0.
    if (!pieces.empty() || line > 0)
        lineWidths.push_back(cursor);

    result.lineCount = static_cast<int>(lineWidths.size());
    for (TextPiece& piece : pieces) {
        const float width = lineWidths[static_cast<std::size_t>(piece.line)];
        float offset = 0.0f;
        // A 60 pixel line in a 100 pixel rect shifts by 20 here, or by 40 when right-aligned. An
        // overlong line gets a negative offset and sticks out of the rect.
        if (text.align == TextAlign::Center)
            offset = (maxWidth - width) * 0.5f;
        if (text.align == TextAlign::Right)
            offset = maxWidth - width;
        piece.x += text.min.x + offset;
    }
    result.pieces = std::move(pieces);
    const float blockHeight = lineHeight * static_cast<float>(result.lineCount);
    // For y from 100 to 200 and two lines of 30, top is 150 + 30 = 180, and the block ends at 120.
    result.top = (text.min.y + text.max.y) * 0.5f + blockHeight * 0.5f;
    return result;
}

}  // namespace Engine
