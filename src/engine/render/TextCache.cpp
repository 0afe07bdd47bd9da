#include "engine/render/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// The smallest GL_MAX_TEXTURE_SIZE a desktop GL 3 driver may have, used should the query fail.
constexpr int MinimumTextureSize = 1024;
// Refused texts remembered (so that each is logged once, not every frame).
constexpr std::size_t MaxRefused = 256;
// Letters of a refused text shown in its log line.
constexpr std::size_t QuotedLetters = 40;

// `text` in quotes for a log line, shortened to its first letters with its length in bytes.
std::string Quoted(const std::string& text) {
    if (text.size() <= QuotedLetters)
        return "\"" + text + "\"";
    std::size_t end = QuotedLetters;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;  // not inside a letter of several bytes
    return "\"" + text.substr(0, end) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

std::string GlErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        default:
            return std::to_string(error);
    }
}

}  // namespace

TextCache::TextCache(std::filesystem::path fontFile) : _fontFile(std::move(fontFile)) {}

// Needs the GL context still current. Fonts must be closed before TTF_Quit(), which tears down the
// library they belong to.
TextCache::~TextCache() {
    for (auto& [key, texture] : _textures)
        glDeleteTextures(1, &texture.id);
    for (auto& [size, font] : _fonts)
        TTF_CloseFont(font);
    if (_ttfStarted)
        TTF_Quit();
}

TTF_Font* TextCache::Font(int pixelSize) {
    // Once set, the flag also blocks sizes that opened earlier, and keeps the same error from
    // being logged on each call.
    if (_failed)
        return nullptr;
    // Sizes outside 4..512 share the font at the nearest limit: 2 and 3 both use the font opened
    // at 4.
    pixelSize = std::clamp(pixelSize, 4, 512);
    if (auto it = _fonts.find(pixelSize); it != _fonts.end())
        return it->second;
    if (!_ttfStarted) {
        if (TTF_Init() != 0) {
            _failed = true;
            _error = std::string("SDL_ttf could not start: ") + TTF_GetError();
            Log::Error("Text: " + _error);
            return nullptr;
        }
        _ttfStarted = true;
    }
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(_fontFile, ignored)) {
        _failed = true;
        _error = "font file " + _fontFile.string() +
                 " not found; install fonts-dejavu-core or point $BOLTFALL_FONT at a .ttf file";
        Log::Error("Text: " + _error);
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(_fontFile.string().c_str(), pixelSize);
    if (!font) {
        _failed = true;
        _error = "font file " + _fontFile.string() + " could not be opened: " + TTF_GetError();
        Log::Error("Text: " + _error);
        return nullptr;
    }
    _fonts.emplace(pixelSize, font);
    return font;
}

bool TextCache::Ready(int pixelSize) {
    return Font(pixelSize) != nullptr;
}

float TextCache::Measure(std::string_view text, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    if (!font || text.empty())
        return 0.0f;
    int width = 0, height = 0;
    // SDL_ttf expects a terminated C string, which a string_view does not promise.
    const std::string copy(text);
    if (TTF_SizeUTF8(font, copy.c_str(), &width, &height) != 0)
        return 0.0f;
    return static_cast<float>(width);
}

float TextCache::LineHeight(int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    return font ? static_cast<float>(TTF_FontLineSkip(font)) : static_cast<float>(pixelSize);
}

int TextCache::MaxTextureSize() {
    if (_maxTextureSize <= 0) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // GL promises at least 1024 (GLES 2 at least 64, but no phone of ours is that small).
        _maxTextureSize = size > 0 ? size : MinimumTextureSize;
    }
    return _maxTextureSize;
}

const TextCache::Texture* TextCache::Get(std::string_view text, int pixelSize) {
    if (text.empty())
        return nullptr;
    TTF_Font* font = Font(pixelSize);
    if (!font)
        return nullptr;
    auto key = std::make_pair(pixelSize, std::string(text));
    if (auto it = _textures.find(key); it != _textures.end()) {
        it->second.lastUsedFrame = _frame;
        return &it->second;
    }
    if (_refused.contains(key))
        return nullptr;
    auto refuse = [&](const std::string& why) {
        Log::Error("Text: " + Quoted(key.second) + " at " + std::to_string(pixelSize) +
                   " px is not drawn: " + why);
        _refused.insert(std::move(key));
        return nullptr;
    };
    // Measured before rendering: SDL_ttf would make the whole oversized surface first.
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, key.second.c_str(), &width, &height) != 0)
        return refuse(std::string("it cannot be measured: ") + TTF_GetError());
    const int limit = MaxTextureSize();
    if (width > limit || height > limit) {
        return refuse("it needs a " + std::to_string(width) + " x " + std::to_string(height) +
                      " texture, larger than the driver's " + std::to_string(limit));
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, key.second.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered)
        return refuse(std::string("it cannot be rendered: ") + TTF_GetError());
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba)
        return refuse(std::string("it cannot be converted: ") + SDL_GetError());

    // An error an earlier call left would be taken for the upload's: it is reported as what it is.
    if (const GLenum earlier = glGetError(); earlier != GL_NO_ERROR)
        Log::Error("Text: GL error " + GlErrorName(earlier) +
                   " was left by an earlier call (found before a text upload)");
    Texture texture;
    texture.width = rgba->w;
    texture.height = rgba->h;
    texture.lastUsedFrame = _frame;
    glGenTextures(1, &texture.id);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
        glDeleteTextures(1, &texture.id);
        return refuse("uploading its " + std::to_string(texture.width) + " x " +
                      std::to_string(texture.height) + " texture failed with GL error " + GlErrorName(error));
    }
    auto [it, inserted] = _textures.emplace(std::move(key), texture);
    return &it->second;
}

void TextCache::EndFrame(std::uint64_t keepFrames) {
    // A text that keeps changing while too large would otherwise grow the list without end; after
    // a clear each is logged once more.
    if (_refused.size() > MaxRefused)
        _refused.clear();
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (_frame - it->second.lastUsedFrame > keepFrames) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
}

}  // namespace Engine
