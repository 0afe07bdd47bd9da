#pragma once

namespace Engine {

/// What the application loop needs from the machine: events in, the finished frame out.
/// The headless platform has no window and no GL; the SDL platform lives beside it.
class Platform {
public:
    virtual ~Platform() = default;
    /// Reads pending window and input events; returns false once the user asked to quit.
    virtual bool PollEvents() { return true; }
    /// Shows the frame that was just rendered.
    virtual void Present() {}
    /// Whether frames should be drawn (false while minimised or without a display).
    virtual bool ShouldRender() const { return false; }
    /// Drawable size in pixels.
    virtual int Width() const { return 1080; }
    virtual int Height() const { return 1920; }
    /// Whether a GL context is current on the main thread (false: the renderer draws nothing).
    virtual bool HasGraphics() const { return false; }
    /// Whether frames are shown in a window someone watches (false off-screen and headless): only
    /// then does the frame loop hold frames to the target rate.
    virtual bool ShowsWindow() const { return false; }
    /// Asks presents to wait for `count` display refreshes (0: none). Returns whether the display
    /// accepted it, i.e. whether presenting now paces the loop.
    virtual bool SetVSyncCount(int /*count*/) { return false; }
    /// Whether presenting waits for the display right now.
    virtual bool VSyncPaces() const { return false; }
    /// The display's refresh rate in hertz, or 0 when unknown.
    virtual int RefreshRate() const { return 0; }
    /// Whether the window system dropped the shown picture since the last call (the window was
    /// uncovered, restored or resized), so the next frame must be drawn in full even if nothing in
    /// it changed. Clears the flag.
    virtual bool TakePictureLost() { return false; }
    /// Whether the game is paused by the window (minimised, hidden or not focused): the loop then
    /// neither steps the world nor draws, and only reads events.
    virtual bool Paused() const { return false; }
};

/// No window, no GL: for tests, --headless runs and tools.
class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(int width = 1080, int height = 1920) : _width(width), _height(height) {}
    int Width() const override { return _width; }
    int Height() const override { return _height; }

private:
    int _width;
    int _height;
};

}  // namespace Engine
