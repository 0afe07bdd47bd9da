#pragma once

#include <functional>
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
    int lineCount = 0;
    /// Top of the first line, pixels (y up); line n spans [top - (n + 1) · lineHeight, top - n · lineHeight].
    float top = 0.0f;
    float lineHeight = 0.0f;
};

/// Breaks `text`'s runs into lines no wider than its rect (at spaces; explicit "\n" breaks too; a
/// word wider than the rect stays whole on its own line), aligns every line, and centres the block
/// vertically. `measure` gives the pixel width of a string at the text's size.
TextLayoutResult LayoutText(const UiText& text, const std::function<float(std::string_view)>& measure,
                            float lineHeight);

}  // namespace Engine
