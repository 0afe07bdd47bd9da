#pragma once

#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/UiDrawList.h"

namespace Engine {

/// One piece of a laid-out text: a run's words on one line, placed in screen pixels.
struct TextPiece {
    std::string text;
    glm::vec4 color{1.0f};
    /// Left end of the piece's baseline box and its width, pixels.
    float x = 0.0f;
    float width = 0.0f;
    /// Index of the line the piece sits on, 0 at the top.
    int line = 0;
};

/// Where the pieces of a text go.
struct TextLayoutResult {
    std::vector<TextPiece> pieces;
    /// Lines drawn (those that fit the rect's height; at least the first).
    int lineCount = 0;
    /// Lines that did not fit the rect's height and are left out.
    int hiddenLines = 0;
    /// Top of the first line, pixels (y up); line n spans [top - (n + 1) · lineHeight, top - n · lineHeight].
    float top = 0.0f;
    float lineHeight = 0.0f;
};

/// Breaks `text`'s runs into lines no wider than its rect and no wider than `maxLineWidth` (the
/// widest texture a line may be drawn into): at spaces, at explicit "\n", and between the letters
/// of a word wider than a line. Every line is aligned in the rect; the lines that fit the rect's
/// height (at least the first) are kept and centred vertically, the others hidden. `measure` gives
/// the pixel width of a string at the text's size.
TextLayoutResult LayoutText(const UiText& text, const std::function<float(std::string_view)>& measure,
                            float lineHeight, float maxLineWidth = std::numeric_limits<float>::infinity());

}  // namespace Engine
