#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/GameIcon.h"

namespace {

struct Pixel {
    std::uint8_t r, g, b, a;
};

Pixel At(const std::vector<std::uint8_t>& pixels, int size, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

// Prediction, at every installed size: the corners are clear (the tile has rounded corners and a
// margin), the middle is the opaque dark socket, some pixel on the diagonal through the rounded
// top-left corner is neither clear nor opaque (the edges are smoothed), and the picture is symmetric
// left to right (a bolt head seen from above).
TEST(GameIcon, EverySizeIsTheSameSmoothSymmetricPicture) {
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string label = std::to_string(size) + " px";
        const std::vector<std::uint8_t> pixels = Boltfall::DrawGameIcon(size);
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size) * size * 4) << label;
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(At(pixels, size, x, y).a, 0) << label << ": corner " << x << "," << y;
        const Pixel middle = At(pixels, size, size / 2, size / 2);
        EXPECT_EQ(middle.a, 255) << label;
        EXPECT_LT(middle.r + middle.g + middle.b, 3 * 96) << label << ": the socket is dark";
        bool partial = false;
        for (int y = 0; y < size / 4 && !partial; ++y) {
            const std::uint8_t alpha = At(pixels, size, y, y).a;
            partial = alpha > 0 && alpha < 255;
        }
        EXPECT_TRUE(partial) << label << ": the tile's rounded corner is smoothed";
        for (int y = 0; y < size; y += 3) {
            for (int x = 0; x < size / 2; ++x) {
                const Pixel left = At(pixels, size, x, y);
                const Pixel right = At(pixels, size, size - 1 - x, y);
                ASSERT_NEAR(left.a, right.a, 1) << label << ": mirrored at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(Boltfall::DrawGameIcon(0).empty());
}

}  // namespace
