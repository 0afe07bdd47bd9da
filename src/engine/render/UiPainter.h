#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/GlProgram.h"
#include "engine/render/UiDrawList.h"

namespace Engine {

class TextCache;
struct RenderStats;
struct PassStats;

/// Draws a UI draw list over the frame: shapes through one signed-distance shader (rounded
/// rectangles, ellipses, rings, radial fill, icons), consecutive shapes in one instanced draw,
/// texts as tinted textures from the text cache. Needs a current GL context.
class UiPainter {
public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// Compiles the shader and makes the buffers; false with `error` set on failure.
    bool Build(bool gles, std::string& error);
    /// Draws `list` in order onto a `width` × `height` pixel target (blending on, depth off).
    void Draw(const UiDrawList& list, int width, int height, TextCache& text, RenderStats& stats);

    /// The per-shape record the shader reads (pixels; shape < 0 means a text texture).
    struct Instance {
        float rect[4];
        float color[4];
        float params[4];  // shape, corner radius, thickness, fill
        float clip[4];
        float uv[4];
    };

private:
    void Flush(int width, int height, std::uint32_t texture, PassStats& stats);

    GlProgram _program;
    std::uint32_t _vao = 0;
    std::uint32_t _buffer = 0;
    std::size_t _capacity = 0;
    std::int32_t _screenLocation = -1;
    std::int32_t _textLocation = -1;
    std::uint32_t _blankTexture = 0;
    std::vector<Instance> _pending;
};

}  // namespace Engine
