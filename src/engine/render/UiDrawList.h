#pragma once

// What the UI toolkit hands the renderer each frame: flat lists of shapes and texts in screen
// pixels (origin bottom-left, y up), in back-to-front order. The UI fills it during its
// render pass; the renderer draws it over the 3D scene and clears it.

#include <cstddef>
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

    bool operator==(const UiQuad&) const = default;
};

enum class TextAlign : std::int32_t { Left = 0, Center = 1, Right = 2 };

/// A run of text in one colour (rich-text colour tags become several runs).
struct UiTextRun {
    std::string text;
    glm::vec4 color{1.0f};

    bool operator==(const UiTextRun&) const = default;
};

/// A block of text laid out in `min`..`max`, vertically centred, wrapped at the rect width.
struct UiText {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    float size = 32.0f;  // font pixel height
    TextAlign align = TextAlign::Center;
    std::vector<UiTextRun> runs;
    glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};

    bool operator==(const UiText&) const = default;
};

/// Shapes and texts interleave: each item is either a quad or a text, drawn in list order.
struct UiDrawItem {
    bool isText = false;
    UiQuad quad;
    UiText text;

    /// Items that draw the same pixels compare equal (only the half in use is compared).
    bool operator==(const UiDrawItem& other) const {
        return isText == other.isText && (isText ? text == other.text : quad == other.quad);
    }
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    void Add(const UiQuad& quad) { items.push_back({false, quad, {}}); }
    void Add(UiText text) { items.push_back({true, {}, std::move(text)}); }
    void Clear() { items.clear(); }

    /// Lists that draw the same pixels compare equal: same items in the same order.
    bool operator==(const UiDrawList&) const = default;

    /// The index of the last item that paints every pixel of a `width` × `height` target with an
    /// opaque colour (an unclipped, fully filled rectangle of alpha 1 whose rounded corners, if
    /// any, lie outside the target), or -1 when there is none. Nothing drawn before that item can
    /// be seen: the shader gives such a rectangle full coverage at every pixel centre, and blending
    /// at alpha 1 keeps only its colour.
    std::ptrdiff_t LastOpaqueCover(int width, int height) const {
        for (std::size_t i = items.size(); i-- > 0;) {
            const UiDrawItem& item = items[i];
            if (item.isText)
                continue;
            const UiQuad& q = item.quad;
            if (q.shape != UiShape::Rectangle || q.color.w < 1.0f || q.fill < 1.0f)
                continue;
            // A canvas scale such as 600 / 1080 leaves a full-screen rectangle's edge a rounding
            // error off the target's: within this much the edge pixels' coverage falls short of 1
            // by less than a 256th, which moves no 8-bit channel by more than one step.
            constexpr float Slack = 1.0f / 256.0f;
            const float r = (q.cornerRadius > 0.0f ? q.cornerRadius : 0.0f) - Slack;
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            // Pixel centres lie half a pixel inside the target's edges.
            const bool unclipped =
                q.clip.x <= 0.5f && q.clip.y <= 0.5f && q.clip.z >= w - 0.5f && q.clip.w >= h - 0.5f;
            const bool covers = q.min.x <= -r && q.min.y <= -r && q.max.x >= w + r && q.max.y >= h + r;
            if (unclipped && covers)
                return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
};

}  // namespace Engine
