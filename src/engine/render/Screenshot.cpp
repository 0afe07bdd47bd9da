#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <epoxy/gl.h>

// The single place the PNG writer's implementation is compiled; its code is not ours to warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Application.h"
#include "engine/render/Renderer.h"

namespace Engine {

std::vector<std::uint8_t> ReadFramebuffer(int& width, int& height, std::string& error) {
    width = height = 0;
    if (!Application::HasCurrent() || !Application::Current().GetPlatform().HasGraphics() ||
        !SDL_GL_GetCurrentContext()) {
        error = "no GL context to read pixels from (the headless platform draws nothing)";
        return {};
    }
    const Platform& platform = Application::Current().GetPlatform();
    width = platform.Width();
    height = platform.Height();
    if (width <= 0 || height <= 0) {
        error = "the drawable has no pixels";
        return {};
    }
    // A frame that changed nothing drew nothing, and the back buffer need not hold the picture
    // shown since the last present: draw it there again from what the renderer kept.
    if (Renderer* renderer = Application::Current().GetWorld().FindSystem<Renderer>();
        renderer && renderer->Active() && !renderer->FrameDrawn())
        renderer->RestoreWindow();
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (const GLenum status = glGetError(); status != GL_NO_ERROR) {
        error = "glReadPixels failed with GL error " + std::to_string(status);
        return {};
    }
    // GL hands rows bottom first; images are stored top first.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y) {
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(y * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride),
                         rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride));
    }
    // The window is opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < rows.size(); i += 4)
        rows[i] = 255;
    return rows;
}

bool SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels = ReadFramebuffer(width, height, error);
    if (pixels.empty())
        return false;
    // No folder is made: a mistyped path must not leave folders behind.
    if (!stbi_write_png(file.string().c_str(), width, height, 4, pixels.data(), width * 4)) {
        error = "could not write the screenshot to " + file.string();
        return false;
    }
    return true;
}

}  // namespace Engine
