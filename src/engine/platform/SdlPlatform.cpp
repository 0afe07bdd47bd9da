#include "engine/platform/SdlPlatform.h"

#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// One configuration for Create to try; samples is 0 when no multisampling is asked for.
struct ContextAttempt {
    bool gles;
    int samples;
};

// SDL reads these attributes when it creates the window and context, so this has to run before
// both. The reset drops whatever the previous attempt set.
void SetContextAttributes(const ContextAttempt& attempt) {
    SDL_GL_ResetAttributes();
    if (attempt.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Both multisample attributes are set together: samples 4 gives 1 buffer with 4 samples,
    // samples 0 gives 0 and 0.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attempt.samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attempt.samples > 1 ? attempt.samples : 0);
}

}  // namespace

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options, std::string& error) {
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform());

    // The video driver is chosen when the video subsystem starts, so the hint goes first.
    if (options.offscreen)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL could not start its video subsystem") +
                (options.offscreen ? " with the offscreen driver" : "") + ": " + SDL_GetError() +
                (options.offscreen ? " (an EGL driver such as Mesa's is needed; `xvfb-run` is the fallback)"
                                   : " (no display? try --screenshot for off-screen rendering)");
        return nullptr;
    }
    platform->_ownsVideo = true;

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.offscreen)
        flags &= ~static_cast<Uint32>(SDL_WINDOW_RESIZABLE);

    // Desktop GL first, then GLES; with MSAA first, then without. A browser has only GLES 3.0
    // (WebGL 2).
    const int samples = options.msaaSamples > 1 ? options.msaaSamples : 0;
    std::vector<ContextAttempt> attempts;
#ifdef __EMSCRIPTEN__
    const bool contextKinds[] = {true};
#else
    const bool contextKinds[] = {false, true};
#endif
    for (bool gles : contextKinds) {
        if (samples > 0)
            attempts.push_back({gles, samples});
        attempts.push_back({gles, 0});
    }
    std::string failures;
    for (const ContextAttempt& attempt : attempts) {
        SetContextAttributes(attempt);
        SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                              SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!window) {
            failures += std::string("\n  window (") + (attempt.gles ? "GLES 3.0" : "GL 3.3 core") +
                        ", samples " + std::to_string(attempt.samples) + "): " + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            failures += std::string("\n  context (") + (attempt.gles ? "GLES 3.0" : "GL 3.3 core") +
                        ", samples " + std::to_string(attempt.samples) + "): " + SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        platform->_window = window;
        platform->_context = context;
        platform->_gles = attempt.gles;
        break;
    }
    if (!platform->_window) {
        error =
            std::string("no OpenGL 3.3 core or GLES 3.0 context could be made") +
            (options.offscreen ? " with SDL's offscreen driver (EGL); try running under `xvfb-run`" : "") +
            ":" + failures;
        return nullptr;
    }

    platform->_offscreen = options.offscreen;
    platform->SetVSyncCount(options.vsync ? 1 : 0);
    GLint sampleCount = 0;
    glGetIntegerv(GL_SAMPLES, &sampleCount);
    platform->_samples = sampleCount;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    platform->_description = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
    platform->RefreshDrawableSize();
    Log::Info("SdlPlatform: " + platform->_description + ", " + std::to_string(platform->_pixelWidth) + "x" +
              std::to_string(platform->_pixelHeight) + " pixels, " + std::to_string(sampleCount) +
              " samples");
    return platform;
}

// Tears down in reverse order of creation: the context before its window, and both before the
// subsystem that made them.
SdlPlatform::~SdlPlatform() {
    if (_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window)
        SDL_DestroyWindow(_window);
    if (_ownsVideo)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Keeps the last usable size when SDL reports zero for either side, so a window without a drawable
// area does not wipe the stored dimensions.
void SdlPlatform::RefreshDrawableSize() {
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(_window, &width, &height);
    if (width > 0 && height > 0) {
        _pixelWidth = width;
        _pixelHeight = height;
    }
}

bool SdlPlatform::PollEvents() {
    if (_closed)
        return false;
    SDL_Event event;
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas itself (to the visual viewport), between SDL's resize events; a
    // hidden page gets no frames, so there is nothing to wait for.
    RefreshDrawableSize();
    bool have = SDL_PollEvent(&event) == 1;
#else
    // While paused nothing is drawn, so the loop may sleep until something happens.
    bool have = Paused() ? SDL_WaitEventTimeout(&event, 50) == 1 : SDL_PollEvent(&event) == 1;
#endif
    while (have) {
        SdlEvents.Invoke(event);
        switch (event.type) {
            case SDL_QUIT:
                _closed = true;
                break;
            case SDL_KEYDOWN:
                if (!event.key.repeat &&
                    (event.key.keysym.sym == SDLK_F11 ||
                     (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))))
                    ToggleFullscreen();
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        _closed = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        _minimised = true;
                        Audio::SetPaused(true);  // the game is paused too: nothing should sound
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        _minimised = false;
                        _pictureLost = true;
                        Audio::SetPaused(Paused());
                        RefreshDrawableSize();
                        break;
                    // Another window has the player's attention: pause as when minimised.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        _unfocused = true;
                        Audio::SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        _unfocused = false;
                        Audio::SetPaused(Paused());
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        _pictureLost = true;
                        RefreshDrawableSize();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // A frame that changed nothing is not presented, so the window system's
                        // request for the picture is answered by drawing the next one in full.
                        _pictureLost = true;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
        have = SDL_PollEvent(&event) == 1;
    }
    return !_closed;
}

bool SdlPlatform::SetVSyncCount(int count) {
#ifdef __EMSCRIPTEN__
    // The browser's animation frames pace the page's loop, whatever is asked.
    (void)count;
    _vSyncPaces = true;
#else
    // Off-screen presents have no display to wait for.
    if (_offscreen || count <= 0) {
        SDL_GL_SetSwapInterval(0);
        _vSyncPaces = false;
    } else {
        _vSyncPaces = SDL_GL_SetSwapInterval(count) == 0;
    }
#endif
    return _vSyncPaces;
}

// Asks the display the window is on at the moment, so the answer can change when the window is
// moved to another screen.
int SdlPlatform::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate;
}

void SdlPlatform::Present() {
    if (!Paused())
        SDL_GL_SwapWindow(_window);
}

bool SdlPlatform::Fullscreen() const {
    return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

bool SdlPlatform::ToggleFullscreen() {
    const bool wanted = !Fullscreen();
    if (SDL_SetWindowFullscreen(_window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Full screen: the window cannot switch: ") + SDL_GetError());
        return Fullscreen();
    }
    RefreshDrawableSize();
    return wanted;
}

void SdlPlatform::SetIcon(const std::vector<std::uint8_t>& rgba, int size) {
    if (size <= 0 || rgba.size() != static_cast<std::size_t>(size) * size * 4)
        return;
    // SDL copies the pixels; the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), size,
                                                              size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(std::string("Window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(_window, surface);
    SDL_FreeSurface(surface);
}

}  // namespace Engine
