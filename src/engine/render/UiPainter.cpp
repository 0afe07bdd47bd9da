#include "engine/render/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextCache.h"
#include "engine/render/TextLayout.h"

namespace Engine {
namespace {

void Copy4(float* out, const glm::vec4& value) {
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
    out[3] = value.w;
}

}  // namespace

// A zero name means Build() never created that object. The GL context must still be current here.
UiPainter::~UiPainter() {
    if (_buffer)
        glDeleteBuffers(1, &_buffer);
    if (_vao)
        glDeleteVertexArrays(1, &_vao);
    if (_blankTexture)
        glDeleteTextures(1, &_blankTexture);
}

bool UiPainter::Build(bool gles, std::string& error) {
    if (!_program.Build("ui", Shaders::UiVertex, Shaders::UiFragment, gles, error))
        return false;
    _screenLocation = _program.Uniform("uScreen");
    _textLocation = _program.Uniform("uText");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_buffer);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // Instance is five groups of four floats, so attribute i starts at byte i * 16 (0, 16, 32, 48,
    // 64) of an 80 byte record. Reordering the struct's fields means changing the shader inputs as
    // well.
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(
            i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<const void*>(static_cast<std::uintptr_t>(i * 4 * sizeof(float))));
        // Advances the attribute once per instance, so all four strip vertices of a quad read the
        // same record.
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    // Shapes sample nothing, but a sampler must still name a complete texture.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_blankTexture);
    glBindTexture(GL_TEXTURE_2D, _blankTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void UiPainter::Flush(int width, int height, std::uint32_t texture, PassStats& stats) {
    if (_pending.empty())
        return;
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<std::int64_t>(_pending.size());
    // Each shape shades the pixels of its rectangle that lie on the target.
    for (const Instance& instance : _pending) {
        const float w =
            std::min(instance.rect[2], static_cast<float>(width)) - std::max(instance.rect[0], 0.0f);
        const float h =
            std::min(instance.rect[3], static_cast<float>(height)) - std::max(instance.rect[1], 0.0f);
        if (w > 0.0f && h > 0.0f)
            stats.pixels += static_cast<std::int64_t>(std::lround(w * h));
    }
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    const std::size_t bytes = _pending.size() * sizeof(Instance);
    if (bytes > _capacity)
        _capacity = std::max(bytes, _capacity * 2);
    // Fresh storage each time, so the driver need not wait for the previous draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _pending.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : _blankTexture);
    glUniform2f(_screenLocation, static_cast<float>(width), static_cast<float>(height));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(_pending.size()));
    _pending.clear();
}

void UiPainter::Draw(const UiDrawList& list, int width, int height, TextCache& text, RenderStats& stats) {
    if (list.items.empty())
        return;
    PassStats& pass = stats.Pass(RenderPass::Ui);
    _program.Use();
    glUniform1i(_textLocation, 0);
    glBindVertexArray(_vao);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    for (const UiDrawItem& item : list.items) {
        if (!item.isText) {
            const UiQuad& quad = item.quad;
            if (quad.color.w <= 0.0f || quad.max.x <= quad.min.x || quad.max.y <= quad.min.y)
                continue;
            Instance instance{};
            instance.rect[0] = quad.min.x;
            instance.rect[1] = quad.min.y;
            instance.rect[2] = quad.max.x;
            instance.rect[3] = quad.max.y;
            Copy4(instance.color, quad.color);
            instance.params[0] = static_cast<float>(quad.shape);
            instance.params[1] = quad.cornerRadius;
            instance.params[2] = quad.thickness;
            instance.params[3] = quad.fill;
            Copy4(instance.clip, quad.clip);
            _pending.push_back(instance);
            ++stats.uiQuads;
            continue;
        }
        Flush(width, height, 0, pass);
        const UiText& block = item.text;
        const int size = std::max(1, static_cast<int>(std::lround(block.size)));
        if (!text.Ready(size))
            continue;
        // No line is wider than a texture can be.
        const TextLayoutResult layout = LayoutText(
            block, [&](std::string_view piece) { return text.Measure(piece, size); }, text.LineHeight(size),
            static_cast<float>(text.MaxTextureSize()));
        ++stats.uiTexts;
        for (const TextPiece& piece : layout.pieces) {
            const TextCache::Texture* texture = text.Get(piece.text, size);
            if (!texture)
                continue;
            const float lineTop = std::round(layout.top - static_cast<float>(piece.line) * layout.lineHeight);
            const float left = std::round(piece.x);
            Instance instance{};
            instance.rect[0] = left;
            instance.rect[1] = lineTop - static_cast<float>(texture->height);
            instance.rect[2] = left + static_cast<float>(texture->width);
            instance.rect[3] = lineTop;
            Copy4(instance.color, piece.color);
            instance.params[0] = -1.0f;
            instance.params[3] = 1.0f;
            Copy4(instance.clip, block.clip);
            instance.uv[0] = 0.0f;
            instance.uv[1] = 1.0f;
            instance.uv[2] = 1.0f;
            instance.uv[3] = 0.0f;
            _pending.push_back(instance);
            Flush(width, height, texture->id, pass);
        }
    }
    Flush(width, height, 0, pass);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace Engine
