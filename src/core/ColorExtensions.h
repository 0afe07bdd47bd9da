#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

namespace CoreTemplate::Scripts {

/// Operations on colours (r, g, b, a, nominally 0 to 1). Each returns a new colour.
class ColorExtensions {
public:
    ColorExtensions() = delete;

    /// (r × multiplier, g × multiplier, b × multiplier, a), not clamped.
    static glm::vec4 AdjustBrightness(const glm::vec4& color, float multiplier);
    /// The colour with alpha replaced.
    static glm::vec4 SetAlpha(const glm::vec4& color, float alpha);
    /// 0xRRGGBB to an opaque colour; bits above the low 24 are ignored.
    static glm::vec4 FromInt(std::int32_t rgbValue);
    /// "#RRGGBB"-style text (every "#" removed, at most 8 hexadecimal digits, read as a 32-bit integer)
    /// to a colour as FromInt does. Throws std::invalid_argument for text that is not hexadecimal and
    /// std::overflow_error for more than 8 digits.
    static glm::vec4 FromHex(std::string_view hexValue);
    /// Each component moved from `color` towards `blendColor` by `amount` clamped to 0..1.
    static glm::vec4 Blend(const glm::vec4& color, const glm::vec4& blendColor, float amount);
    /// The mean of r, g and b in all three, alpha kept.
    static glm::vec4 ToGrayscale(const glm::vec4& color);
    /// (1 − r, 1 − g, 1 − b, a).
    static glm::vec4 Invert(const glm::vec4& color);
    /// Three random values drawn in the order r, g, b; alpha 1.
    static glm::vec4 RandomColorRGB();
    /// Four random values drawn in the order r, g, b, a.
    static glm::vec4 RandomColorRgba();
    /// Component 0 (r), 1 (g), 2 (b) or 3 (a); any other index throws std::out_of_range
    /// "Invalid color component index!".
    static float GetColorByIndex(const glm::vec4& color, std::int32_t index);
};

}  // namespace CoreTemplate::Scripts
