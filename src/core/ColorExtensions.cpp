/*
 * Computes colours component by component from the arguments, keeping no state of its own between
 * calls. Hex text is filtered and checked, then handed to FromInt, so integer and text input share
 * one unpacking. Arithmetic results are not clamped to 0..1, and callers that need displayable
 * values must limit them.
 */
#include "core/ColorExtensions.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Random.h"

namespace CoreTemplate::Scripts {

glm::vec4 ColorExtensions::AdjustBrightness(const glm::vec4& color, float multiplier) {
    return {color.x * multiplier, color.y * multiplier, color.z * multiplier, color.w};
}

glm::vec4 ColorExtensions::SetAlpha(const glm::vec4& color, float alpha) {
    return {color.x, color.y, color.z, alpha};
}

glm::vec4 ColorExtensions::FromInt(std::int32_t rgbValue) {
    // 0xFF8000 splits into the bytes 255, 128 and 0, which gives about (1, 0.502, 0) with alpha 1.
    const auto value = static_cast<std::uint32_t>(rgbValue);
    return {static_cast<float>((value >> 16) & 0xFFu) / 255.0f,
            static_cast<float>((value >> 8) & 0xFFu) / 255.0f, static_cast<float>(value & 0xFFu) / 255.0f,
            1.0f};
}

glm::vec4 ColorExtensions::FromHex(std::string_view hexValue) {
    std::string digits;
    digits.reserve(hexValue.size());
    for (char c : hexValue) {
        if (c != '#')
            digits += c;
    }
    // std::stoul alone would accept leading spaces, a sign or a 0x prefix and would stop quietly
    // at the first bad character, so each character is checked beforehand. The cast matters
    // because std::isxdigit is undefined for negative char values.
    const bool hexadecimal = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!hexadecimal) {
        throw std::invalid_argument("Colour text \"" + std::string(hexValue) +
                                    "\" is not a hexadecimal number.");
    }
    // Where unsigned long has 64 bits, std::stoul would parse nine digits without complaint and
    // the cast below would drop the top ones.
    if (digits.size() > 8) {
        throw std::overflow_error("Colour text \"" + std::string(hexValue) +
                                  "\" has more than 8 hexadecimal digits and does not fit 32 bits.");
    }
    // Eight digits can exceed the signed range; like a 32-bit integer they wrap, and FromInt keeps the low 24
    // bits.
    const auto value = static_cast<std::uint32_t>(std::stoul(digits, nullptr, 16));
    // Short text is not expanded: "F80" reads as 0x000F80, so red is 0, green 15/255 and blue
    // 128/255.
    return FromInt(static_cast<std::int32_t>(value));
}

glm::vec4 ColorExtensions::Blend(const glm::vec4& color, const glm::vec4& blendColor, float amount) {
    // Alpha is blended as well. With amount 0.25, a component going from 0.2 to 1.0 ends at 0.4.
    const float t = std::clamp(amount, 0.0f, 1.0f);
    return color + (blendColor - color) * t;
}

glm::vec4 ColorExtensions::ToGrayscale(const glm::vec4& color) {
    // The channels weigh the same, so pure red, green and blue all become a grey of about 0.333.
    const float luminance = (color.x + color.y + color.z) / 3.0f;
    return {luminance, luminance, luminance, color.w};
}

glm::vec4 ColorExtensions::Invert(const glm::vec4& color) {
    return {1.0f - color.x, 1.0f - color.y, 1.0f - color.z, color.w};
}

glm::vec4 ColorExtensions::RandomColorRGB() {
    // Separate statements: the draws must happen in the order r, g, b, which argument lists do not fix.
    const float r = Engine::Random::Value();
    const float g = Engine::Random::Value();
    const float b = Engine::Random::Value();
    return {r, g, b, 1.0f};
}

glm::vec4 ColorExtensions::RandomColorRgba() {
    const float r = Engine::Random::Value();
    const float g = Engine::Random::Value();
    const float b = Engine::Random::Value();
    const float a = Engine::Random::Value();
    return {r, g, b, a};
}

float ColorExtensions::GetColorByIndex(const glm::vec4& color, std::int32_t index) {
    switch (index) {
        case 0:
            return color.x;
        case 1:
            return color.y;
        case 2:
            return color.z;
        case 3:
            return color.w;
        default:
            throw std::out_of_range("Invalid color component index!");
    }
}

}  // namespace CoreTemplate::Scripts
