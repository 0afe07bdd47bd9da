#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// How far the drawn lines may overrun the rect's height in all, in lines: a line's box is taller
// than its letters (the font's gap lies above and below them), so half a line of overrun, a
// quarter at the top and at the bottom, leaves the letters all but inside.
constexpr float FittingLineShare = 0.5f;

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

// Byte ends of the code points of UTF-8 `text` (a continuation byte never starts one).
std::vector<std::size_t> CodePointEnds(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    }
    return ends;
}

// Bytes of the longest start of `word` that is at most `width` wide: whole code points, and at
// least one, so every line takes something. The letters are measured one by one (a word is not
// measured again for every length tried); kerning can make the start a little wider than its
// letters, so the start is measured whole and shortened while it is too wide.
std::size_t FittingStart(std::string_view word, float width,
                         const std::function<float(std::string_view)>& measure) {
    const std::vector<std::size_t> ends = CodePointEnds(word);
    std::size_t fit = 0;
    float sum = 0.0f;
    for (std::size_t begin = 0; fit < ends.size(); begin = ends[fit], ++fit) {
        sum += measure(word.substr(begin, ends[fit] - begin));
        if (sum > width)
            break;
    }
    while (fit > 1 && measure(word.substr(0, ends[fit - 1])) > width)
        --fit;
    return ends[std::max<std::size_t>(fit, 1) - 1];
}

}  // namespace

TextLayoutResult LayoutText(const UiText& text, const std::function<float(std::string_view)>& measure,
                            float lineHeight, float maxLineWidth) {
    TextLayoutResult result;
    result.lineHeight = lineHeight;
    const float boxWidth = std::max(text.max.x - text.min.x, 0.0f);
    const float wrapWidth = std::min(boxWidth, std::max(maxLineWidth, 0.0f));
    const float spaceWidth = measure(" ");

    // Greedy line filling; pieces keep the run's colour and join consecutive words of one run.
    std::vector<float> lineWidths;
    std::vector<TextPiece> pieces;
    float cursor = 0.0f;
    int line = 0;
    bool lineEmpty = true;
    auto newLine = [&] {
        lineWidths.push_back(cursor);
        ++line;
        cursor = 0.0f;
        lineEmpty = true;
    };
    auto place = [&](std::string_view word, bool spaceBefore, const glm::vec4& color) {
        const bool lead = !lineEmpty && spaceBefore;
        TextPiece* last = pieces.empty() ? nullptr : &pieces.back();
        if (last && last->line == line && !lineEmpty && last->color == color) {
            // Same line and colour: one piece, so the font's own spacing applies between the words.
            last->text += (lead ? " " : "") + std::string(word);
            last->width = measure(last->text);
            cursor = last->x + last->width;
        } else {
            pieces.push_back({(lead ? " " : "") + std::string(word), color, cursor, 0.0f, line});
            pieces.back().width = measure(pieces.back().text);
            cursor += pieces.back().width;
        }
        lineEmpty = false;
    };
    for (const Word& word : SplitWords(text)) {
        for (int i = 0; i < word.breaksBefore; ++i)
            newLine();
        const glm::vec4 color = text.runs[word.run].color;
        std::string_view rest = word.text;
        bool spaceBefore = word.spaceBefore;
        while (!rest.empty()) {
            const float width = measure(rest);
            const float gap = (!lineEmpty && spaceBefore) ? spaceWidth : 0.0f;
            if (!lineEmpty && cursor + gap + width > wrapWidth)
                newLine();
            // A word wider than a whole line is broken between letters, line after line.
            const std::size_t cut =
                lineEmpty && width > wrapWidth ? FittingStart(rest, wrapWidth, measure) : rest.size();
            place(rest.substr(0, cut), spaceBefore, color);
            rest.remove_prefix(cut);
            spaceBefore = false;
            if (!rest.empty())
                newLine();
        }
    }
    if (!pieces.empty() || line > 0)
        lineWidths.push_back(cursor);

    // Only the lines that fit the rect's height are drawn (the first always is); the rest are
    // hidden rather than spilling over what lies above and below.
    const int lines = static_cast<int>(lineWidths.size());
    const float boxHeight = std::max(text.max.y - text.min.y, 0.0f);
    const int fitting =
        lineHeight > 0.0f ? static_cast<int>(std::floor(boxHeight / lineHeight + FittingLineShare)) : lines;
    result.lineCount = std::min(lines, std::max(fitting, 1));
    result.hiddenLines = lines - result.lineCount;
    std::erase_if(pieces, [&](const TextPiece& piece) { return piece.line >= result.lineCount; });
    for (TextPiece& piece : pieces) {
        const float width = lineWidths[static_cast<std::size_t>(piece.line)];
        float offset = 0.0f;
        if (text.align == TextAlign::Center)
            offset = (boxWidth - width) * 0.5f;
        if (text.align == TextAlign::Right)
            offset = boxWidth - width;
        piece.x += text.min.x + offset;
    }
    result.pieces = std::move(pieces);
    const float blockHeight = lineHeight * static_cast<float>(result.lineCount);
    result.top = (text.min.y + text.max.y) * 0.5f + blockHeight * 0.5f;
    return result;
}

}  // namespace Engine
