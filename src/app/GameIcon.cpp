#include "app/GameIcon.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Boltfall {
namespace {

struct Colour {
    float r, g, b, a;
};

constexpr float Pi = 3.14159265358979f;
// The picture in unit coordinates: (0,0) top-left, (1,1) bottom-right.
constexpr float TileMargin = 0.04f;       // transparent border around the tile
constexpr float TileCornerRadius = 0.2f;  // rounded corners of the tile
constexpr float HeadRadius = 0.3f;        // corner radius of the hexagonal bolt head
constexpr float WasherRadius = 0.36f;     // the ring under the head
constexpr float SocketRadius = 0.11f;     // the hexagonal socket in the head's middle
constexpr Colour TileTop{0.16f, 0.42f, 0.78f, 1.0f};
constexpr Colour TileBottom{0.05f, 0.16f, 0.38f, 1.0f};
constexpr Colour Washer{0.55f, 0.58f, 0.62f, 1.0f};
constexpr Colour HeadLight{0.96f, 0.80f, 0.30f, 1.0f};
constexpr Colour HeadDark{0.80f, 0.52f, 0.12f, 1.0f};
constexpr Colour Socket{0.25f, 0.16f, 0.06f, 1.0f};

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool InsideRoundedSquare(float x, float y) {
    const float low = TileMargin + TileCornerRadius;
    const float high = 1.0f - TileMargin - TileCornerRadius;
    const float dx = std::max({low - x, 0.0f, x - high});
    const float dy = std::max({low - y, 0.0f, y - high});
    return dx * dx + dy * dy <= TileCornerRadius * TileCornerRadius && x >= TileMargin &&
           x <= 1.0f - TileMargin && y >= TileMargin && y <= 1.0f - TileMargin;
}

// Inside the regular hexagon of corner radius `radius` centred on the picture, flat sides left
// and right.
bool InsideHexagon(float x, float y, float radius) {
    const float px = std::fabs(x - 0.5f);
    const float py = std::fabs(y - 0.5f);
    const float apothem = radius * std::cos(Pi / 6.0f);
    return px <= apothem && px * 0.5f + py * std::cos(Pi / 6.0f) <= apothem;
}

// The colour of one sample, transparent outside the tile.
Colour Sample(float x, float y) {
    if (!InsideRoundedSquare(x, y))
        return {0.0f, 0.0f, 0.0f, 0.0f};
    if (InsideHexagon(x, y, SocketRadius))
        return Socket;
    if (InsideHexagon(x, y, HeadRadius))
        return Mix(HeadLight, HeadDark, std::clamp((x + y - 0.6f) / 0.8f, 0.0f, 1.0f));
    const float dx = x - 0.5f;
    const float dy = y - 0.5f;
    if (dx * dx + dy * dy <= WasherRadius * WasherRadius)
        return Washer;
    return Mix(TileTop, TileBottom, y);
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<std::uint8_t> DrawGameIcon(int size) {
    if (size <= 0)
        return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    constexpr int samples = IconSamplesPerAxis * IconSamplesPerAxis;
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // Premultiplied while averaging, so transparent samples do not darken the edge.
            std::array<float, 4> sum{};
            for (int sy = 0; sy < IconSamplesPerAxis; ++sy) {
                for (int sx = 0; sx < IconSamplesPerAxis; ++sx) {
                    const float x = (column + (sx + 0.5f) / IconSamplesPerAxis) / size;
                    const float y = (row + (sy + 0.5f) / IconSamplesPerAxis) / size;
                    const Colour c = Sample(x, y);
                    sum[0] += c.r * c.a;
                    sum[1] += c.g * c.a;
                    sum[2] += c.b * c.a;
                    sum[3] += c.a;
                }
            }
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(row) * size + column) * 4];
            const float alpha = sum[3] / samples;
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = Byte(sum[3] > 0.0f ? sum[channel] / sum[3] : 0.0f);
            out[3] = Byte(alpha);
        }
    }
    return pixels;
}

}  // namespace Boltfall
