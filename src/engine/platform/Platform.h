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
