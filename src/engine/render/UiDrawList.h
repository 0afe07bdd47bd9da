#pragma once

// What the UI toolkit hands the renderer each frame: flat lists of shapes and texts in screen
// pixels (origin bottom-left, y up), in back-to-front order. The UI fills it during its
// render pass; the renderer draws it over the 3D scene and clears it.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

enum class UiShape : std::int32_t {
    Rectangle = 0,  // filled, with optional rounded corners (cornerRadius)
    Circle = 1,     // filled ellipse inscribed in the rect
    Ring = 2,       // ellipse outline of `thickness` pixels
    IconPlay = 3,   // simple glyph-like icons drawn by the shader
    IconPause = 4,
    IconClose = 5,
    IconCheck = 6,
    IconGear = 7,
    IconBomb = 8,
    IconHint = 9,
    IconCoin = 10,
    IconRetry = 11,
    IconArrowRight = 12,
    IconLock = 13,
    IconStar = 14,
};

/// One shape. `fill` < 1 draws only a radial 360° sector starting at 12 o'clock, clockwise.
struct UiQuad {
    glm::vec2 min{0.0f};    // lower-left corner, pixels
    glm::vec2 max{0.0f};    // upper-right corner, pixels
    glm::vec4 color{1.0f};  // straight (not premultiplied) alpha
    UiShape shape = UiShape::Rectangle;
    float cornerRadius = 0.0f;                 // pixels (Rectangle)
    float thickness = 0.0f;                    // pixels (Ring, outlines)
    float fill = 1.0f;                         // radial fill amount 0..1; values above 1 draw full
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // min x, min y, max x, max y in pixels
};

enum class TextAlign : std::int32_t { Left = 0, Center = 1, Right = 2 };

/// A run of text in one colour (rich-text colour tags become several runs).
struct UiTextRun {
    std::string text;
    glm::vec4 color{1.0f};
};

/// A block of text laid out in `min`..`max`, vertically centred, wrapped at the rect width.
struct UiText {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    float size = 32.0f;  // font pixel height
    TextAlign align = TextAlign::Center;
    std::vector<UiTextRun> runs;
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
};

/// Shapes and texts interleave: each item is either a quad or a text, drawn in list order.
struct UiDrawItem {
    bool isText = false;
    UiQuad quad;
    UiText text;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    void Add(const UiQuad& quad) { items.push_back({false, quad, {}}); }
    void Add(UiText text) { items.push_back({true, {}, std::move(text)}); }
    void Clear() { items.clear(); }
};

}  // namespace Engine
