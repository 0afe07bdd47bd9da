#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

/// Text through SDL2_ttf: one font file opened at each pixel size asked for, and white glyph
/// strings rendered once into GL textures (alpha coverage) that the UI shader tints. Textures
/// not drawn for a while are dropped. Needs a current GL context for Texture().
class TextCache {
public:
    /// A rendered string: the GL texture and its size in pixels.
    struct Texture {
        std::uint32_t id = 0;
        int width = 0;
        int height = 0;
        std::uint64_t lastUsedFrame = 0;
    };

    explicit TextCache(std::filesystem::path fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// Whether the font file could be opened (once per cache: a missing file is logged once).
    bool Ready(int pixelSize);
    /// What went wrong opening the font, "" when nothing did.
    const std::string& Error() const { return _error; }
    /// Width of `text` at `pixelSize`, pixels (0 without a font).
    float Measure(std::string_view text, int pixelSize);
    /// Distance between baselines at `pixelSize`, pixels.
    float LineHeight(int pixelSize);
    /// The texture of `text` in white at `pixelSize`, or nullptr (no font, empty text, a text
    /// that would need a texture beyond MaxTextureSize() or whose upload failed: logged once).
    const Texture* Get(std::string_view text, int pixelSize);
    /// The widest and tallest texture the GL driver takes, pixels (GL_MAX_TEXTURE_SIZE).
    int MaxTextureSize();
    /// Ends a frame: textures unused for `keepFrames` frames are deleted.
    void EndFrame(std::uint64_t keepFrames = 120);
    /// Textures held now.
    std::size_t Size() const { return _textures.size(); }

private:
    TTF_Font* Font(int pixelSize);

    std::filesystem::path _fontFile;
    std::string _error;
    bool _ttfStarted = false;
    bool _failed = false;
    std::map<int, TTF_Font*> _fonts;
    std::map<std::pair<int, std::string>, Texture, std::less<>> _textures;
    // Texts that got no texture (too large, or the upload failed): refused again without a word.
    std::set<std::pair<int, std::string>, std::less<>> _refused;
    int _maxTextureSize = 0;
    std::uint64_t _frame = 1;
};

}  // namespace Engine
