#pragma once

#include <map>
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace Engine::Audio {

/// A sound file from content/audio/ (WAV or OGG), loaded once and shared: every Load of the same
/// name gives the same clip. The samples are converted to the mixer's format on first use; playing
/// at another pitch resamples the clip once per distinct pitch (to 1/100) and keeps the result, so
/// a ratchet rising through ten pitches costs ten small buffers, not one resample per click.
/// Music plays the same file streamed from disk instead.
class AudioClip {
public:
    /// The clip named `name` ("music.ogg") under content/audio/, loaded on first request; nullptr
    /// (with an error logged once) when the file is missing or unreadable.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    /// Frees every clip's mixer data (when the mixer closes); clips reload on next use.
    static void ReleaseAllSamples();

    explicit AudioClip(std::string name, std::string path, float lengthSeconds);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    const std::string& Path() const { return _path; }
    /// Duration in seconds at pitch 1.
    float Length() const { return _length; }

    /// Mixer samples at `pitch` (1 = as recorded); nullptr while the mixer is closed.
    Mix_Chunk* Chunk(float pitch = 1.0f);
    /// The streamed form for music; nullptr while the mixer is closed.
    Mix_Music* Music();
    /// Distinct pitches resampled so far (pitch 1 not counted).
    std::size_t PitchVariants() const { return _pitched.size(); }

private:
    void FreeSamples();

    std::string _name;
    std::string _path;
    float _length;
    Mix_Chunk* _chunk = nullptr;
    Mix_Music* _music = nullptr;
    std::map<int, Mix_Chunk*> _pitched;  // hundredths of pitch -> resampled copy
};

using ClipRef = std::shared_ptr<AudioClip>;

}  // namespace Engine::Audio
