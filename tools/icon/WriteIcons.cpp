// Writes the game's icon as the hicolor PNGs the desktop installs:
//   boltfall_icons OUTPUT_DIR APP_ID SIZE...  ->  OUTPUT_DIR/SIZExSIZE/apps/APP_ID.png
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "app/GameIcon.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: boltfall_icons OUTPUT_DIR APP_ID SIZE...\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    const std::string appId = argv[2];
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (!end || *end != '\0' || size < 1 || size > 4096) {
            std::fprintf(stderr, "boltfall_icons: size '%s' is not a number of pixels from 1 to 4096\n",
                         argv[i]);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = output / name / "apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::filesystem::path file = folder / (appId + ".png");
        const std::vector<std::uint8_t> pixels = Boltfall::DrawGameIcon(static_cast<int>(size));
        if (error || !stbi_write_png(file.c_str(), static_cast<int>(size), static_cast<int>(size), 4,
                                     pixels.data(), static_cast<int>(size) * 4)) {
            std::fprintf(stderr, "boltfall_icons: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
