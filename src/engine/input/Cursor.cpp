#include "engine/input/Cursor.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

// The PNG reader, compiled here for this file alone; its code is not ours to warn about.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC  // private to this file: a test compiles the reader too
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

// The largest picture accepted, pixels per side: window systems draw cursors of 32 to 128.
constexpr int MaxCursorSide = 256;

struct State {
    std::optional<CursorImage> image;
    SDL_Cursor* sdlCursor = nullptr;
};

State& Cursors() {
    static State state;
    return state;
}

// Whether the cursor made here is still SDL's, alive and shown. SDL frees every cursor when its
// video goes down (a window closed, a test's platform gone), so a cursor that is no longer the
// current one (or whose address SDL has since given its new default cursor) is not ours to touch.
bool SdlCursorLive(const State& state) {
    return state.sdlCursor && SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCursor() == state.sdlCursor &&
           SDL_GetDefaultCursor() != state.sdlCursor;
}

void FreeSdlCursor(State& state) {
    if (SdlCursorLive(state)) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(state.sdlCursor);
    }
    state.sdlCursor = nullptr;
}

// The picture's RGBA pixels (freed by the caller with stbi_image_free), or nullptr with `error`.
stbi_uc* ReadPicture(const std::string& file, int& width, int& height, std::string& error) {
    const std::filesystem::path path = Application::ContentDirectory() / file;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.string().c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        error =
            "cursor image " + file + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
        return nullptr;
    }
    if (width > MaxCursorSide || height > MaxCursorSide) {
        stbi_image_free(pixels);
        error = "cursor image " + file + ": " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels is larger than " + std::to_string(MaxCursorSide) + " per side";
        return nullptr;
    }
    return pixels;
}

}  // namespace

bool Cursor::CanRead(const std::string& file, std::string& error) {
    int width = 0;
    int height = 0;
    stbi_uc* pixels = ReadPicture(file, width, height, error);
    stbi_image_free(pixels);
    return pixels != nullptr;
}

bool Cursor::SetImage(const std::string& file, glm::ivec2 hotspot, std::string& error) {
    int width = 0;
    int height = 0;
    stbi_uc* pixels = ReadPicture(file, width, height, error);
    if (!pixels)
        return false;
    State& state = Cursors();
    CursorImage image{
        file, width, height, {std::clamp(hotspot.x, 0, width - 1), std::clamp(hotspot.y, 0, height - 1)}};
    // Every level's canvas asks again: the same picture already shown is kept, not made anew.
    if (state.image && state.image->file == image.file && state.image->hotspot == image.hotspot &&
        (SdlCursorLive(state) || !SDL_WasInit(SDL_INIT_VIDEO))) {
        stbi_image_free(pixels);
        return true;
    }
    FreeSdlCursor(state);
    state.image = image;

    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            state.sdlCursor = SDL_CreateColorCursor(surface, image.hotspot.x, image.hotspot.y);
            SDL_FreeSurface(surface);
        }
        if (state.sdlCursor)
            SDL_SetCursor(state.sdlCursor);
        else
            Log::Info("Cursor: the video driver draws no cursor images (" + std::string(SDL_GetError()) +
                      ")");
    }
    stbi_image_free(pixels);
    return true;
}

void Cursor::ResetToSystem() {
    State& state = Cursors();
    FreeSdlCursor(state);
    state.image.reset();
}

const CursorImage* Cursor::Current() {
    const State& state = Cursors();
    return state.image ? &*state.image : nullptr;
}

bool Cursor::ShownBySystem() {
    return SdlCursorLive(Cursors());
}

}  // namespace Engine
