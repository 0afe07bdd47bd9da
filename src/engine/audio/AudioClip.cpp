#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "engine/audio/AudioDevice.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"

namespace Engine::Audio {

namespace {

// Entries are weak, so a clip dies with its last outside owner; the next Load of that name finds
// the lock empty and builds a new clip.
std::unordered_map<std::string, std::weak_ptr<AudioClip>>& Cache() {
    static std::unordered_map<std::string, std::weak_ptr<AudioClip>> cache;
    return cache;
}

// Every clip alive, so closing the mixer can free their mixer data first. Never destroyed: the
// mixer may close at exit, after ordinary statics are gone.
std::vector<AudioClip*>& Live() {
    static auto* live = new std::vector<AudioClip*>();
    return *live;
}

constexpr int FrameBytes = OutputChannels * static_cast<int>(sizeof(Sint16));

/// Seconds of audio in the file, read without the mixer (SDL decodes WAV on its own); 0 for
/// formats it cannot read (the mixer's chunk gives the length then).
float FileLength(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length))
        return 0.0f;
    SDL_FreeWAV(buffer);
    // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame, so 352800 bytes at 44100 Hz are 88200
    // frames, or 2 seconds.
    const int frameBytes = SDL_AUDIO_BITSIZE(wav.format) / 8 * wav.channels;
    return frameBytes > 0 && wav.freq > 0
               ? static_cast<float>(length / static_cast<Uint32>(frameBytes)) / static_cast<float>(wav.freq)
               : 0.0f;
}

/// A copy of `source` played `pitch` times faster (linear interpolation between frames).
Mix_Chunk* Resample(const Mix_Chunk& source, float pitch) {
    const auto* in = reinterpret_cast<const Sint16*>(source.abuf);
    const std::size_t inFrames = source.alen / FrameBytes;
    // 1000 frames at pitch 2 become 500. A source too short to yield a frame skips the loop, and
    // the size asked for below is still one frame rather than zero.
    const auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / pitch);
    auto* out = static_cast<Sint16*>(SDL_malloc(std::max<std::size_t>(outFrames, 1) * FrameBytes));
    for (std::size_t i = 0; i < outFrames; ++i) {
        // At pitch 1.5, output frame 3 falls at 4.5 in the source: halfway between frames 4 and 5.
        const double position = static_cast<double>(i) * pitch;
        const auto a = static_cast<std::size_t>(position);
        // The last source frame has no successor, so it is blended with itself instead of reading
        // past the buffer.
        const std::size_t b = std::min(a + 1, inFrames - 1);
        const double t = position - static_cast<double>(a);
        for (int c = 0; c < OutputChannels; ++c) {
            const double value = in[a * OutputChannels + c] * (1.0 - t) + in[b * OutputChannels + c] * t;
            out[i * OutputChannels + c] = static_cast<Sint16>(std::lround(value));
        }
    }
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    chunk->allocated = 1;  // Mix_FreeChunk frees both with SDL_free
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = static_cast<Uint32>(outFrames * FrameBytes);
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& name) {
    if (name.empty())
        return nullptr;
    auto& cache = Cache();
    if (auto existing = cache[name].lock())
        return existing;
    const std::string path = (ContentRoot() / "audio" / name).string();
    if (!std::filesystem::is_regular_file(path)) {
        Log::Error("Audio: no clip '" + name + "' at " + path + ".");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(name, path, FileLength(path));
    cache[name] = clip;
    return clip;
}

void AudioClip::ReleaseAllSamples() {
    for (AudioClip* clip : Live())
        clip->FreeSamples();
}

AudioClip::AudioClip(std::string name, std::string path, float lengthSeconds)
    : _name(std::move(name)), _path(std::move(path)), _length(lengthSeconds) {
    // The list holds a bare pointer, so the destructor has to take it out again or
    // ReleaseAllSamples would follow a dead clip.
    Live().push_back(this);
}

AudioClip::~AudioClip() {
    FreeSamples();
    std::erase(Live(), this);
}

// Leaves the clip as if never played, so a later Chunk or Music loads it again. Pointers handed
// out earlier are invalid after this.
void AudioClip::FreeSamples() {
    if (!IsOpen()) {
        // After the mixer closed the data is already gone with it; only forget the pointers.
        _chunk = nullptr;
        _music = nullptr;
        _pitched.clear();
        return;
    }
    for (auto& [cents, chunk] : _pitched)
        Mix_FreeChunk(chunk);
    _pitched.clear();
    if (_chunk)
        Mix_FreeChunk(_chunk);
    if (_music)
        Mix_FreeMusic(_music);
    _chunk = nullptr;
    _music = nullptr;
}

// The clip keeps ownership of the returned chunk; callers must not free it.
Mix_Chunk* AudioClip::Chunk(float pitch) {
    if (!Open())
        return nullptr;
    if (!_chunk) {
        _chunk = Mix_LoadWAV(_path.c_str());
        if (!_chunk) {
            Log::Error("Audio: cannot read '" + _path + "': " + Mix_GetError());
            return nullptr;
        }
        // Fills in the length that FileLength could not read, which needs the chunk already
        // converted to the output rate and channels.
        if (_length <= 0.0f)
            _length = static_cast<float>(_chunk->alen / FrameBytes) / static_cast<float>(OutputRate);
    }
    // Rounding to hundredths bounds the number of copies to the keys 10 to 400: pitch 1.257 shares
    // the copy for 126, and 1.004 gives 100, the original samples.
    const int cents = static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 4.0f) * 100.0f));
    if (cents == 100)
        return _chunk;
    // A new key starts as a null pointer, and the reference lets the resampled copy be stored
    // straight into the map.
    Mix_Chunk*& variant = _pitched[cents];
    if (!variant)
        variant = Resample(*_chunk, static_cast<float>(cents) / 100.0f);
    return variant;
}

Mix_Music* AudioClip::Music() {
    if (!Open())
        return nullptr;
    if (!_music) {
        _music = Mix_LoadMUS(_path.c_str());
        if (!_music)
            Log::Error("Audio: cannot stream '" + _path + "': " + Mix_GetError());
    }
    return _music;
}

}  // namespace Engine::Audio
