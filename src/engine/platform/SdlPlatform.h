#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/platform/Platform.h"

union SDL_Event;
struct SDL_Window;

namespace Engine {

/// How the SDL window and its GL context are made.
struct SdlPlatformOptions {
    /// Window size in window points (drawable pixels may be more on high-DPI screens).
    int width = 540;
    int height = 960;
    /// Desktop-sized borderless full screen instead of a window.
    bool fullscreen = false;
    /// No display: SDL's "offscreen" video driver on EGL (screenshots, CI).
    bool offscreen = false;
    /// Samples per pixel of the window to ask for; falls back to none when the driver refuses. None
    /// by default: the renderer multisamples the 3D scene in its own target and the UI smooths its
    /// own edges, and a multisampled window costs a software rasterizer tens of megabytes.
    int msaaSamples = 0;
    /// Wait for the display's refresh when presenting.
    bool vsync = true;
    /// Window title.
    std::string title = "Boltfall";
};

/// The desktop platform: an SDL2 window with an OpenGL 3.3 core context (or GLES 3.0 where that
/// is all the driver offers). It reads SDL events, hands every one of them to `SdlEvents` (the
/// input backends listen there), pauses the game while the window is minimised, hidden or not
/// focused, toggles full screen on F11 and Alt+Enter, and ends the loop when the window closes.
class SdlPlatform : public Platform {
public:
    /// Opens the window and makes its GL context current; nullptr with `error` set when SDL or the
    /// driver cannot (the message says what failed and what to try).
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options, std::string& error);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    bool PollEvents() override;
    void Present() override;
    bool ShouldRender() const override { return !Paused(); }
    int Width() const override { return _pixelWidth; }
    int Height() const override { return _pixelHeight; }
    bool HasGraphics() const override { return true; }
    bool ShowsWindow() const override { return !_offscreen; }
    bool SetVSyncCount(int count) override;
    bool VSyncPaces() const override { return _vSyncPaces; }
    int RefreshRate() const override;
    bool TakePictureLost() override { return std::exchange(_pictureLost, false); }
    bool Paused() const override { return _minimised || _unfocused; }

    /// Switches between the window and desktop-sized full screen; returns whether it is now full
    /// screen.
    bool ToggleFullscreen();
    /// Whether the window fills the desktop.
    bool Fullscreen() const;
    /// Shows `rgba` (size x size pixels, 8 bits a channel, top row first) as the window's icon.
    void SetIcon(const std::vector<std::uint8_t>& rgba, int size);

    /// Every SDL event read by PollEvents, in arrival order, before the platform reacts to it.
    Event<const SDL_Event&> SdlEvents;

    /// The SDL window (for backends that need to ask it about sizes).
    SDL_Window* Window() const { return _window; }
    /// Whether the context is OpenGL ES rather than desktop OpenGL.
    bool IsGles() const { return _gles; }
    /// Samples per pixel of the default framebuffer (0 or 1: no MSAA).
    int Samples() const { return _samples; }
    /// Whether the window is minimised (the game paused).
    bool Minimised() const { return _minimised; }
    /// Whether the window has lost the keyboard focus (the game paused, as when minimised).
    bool Unfocused() const { return _unfocused; }
    /// GL_VERSION and GL_RENDERER of the context, for logs.
    const std::string& GlDescription() const { return _description; }

private:
    SdlPlatform() = default;
    void RefreshDrawableSize();

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _ownsVideo = false;
    bool _gles = false;
    bool _minimised = false;
    bool _unfocused = false;
    bool _closed = false;
    bool _offscreen = false;
    bool _vSyncPaces = false;
    bool _pictureLost = false;
    int _samples = 0;
    int _pixelWidth = 0;
    int _pixelHeight = 0;
    std::string _description;
};

}  // namespace Engine
