#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/pool/ObjectPool.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Services {

/// Plays non-positional sounds and music through a pool of "AudioSource" child objects. Starts
/// the background music at start, follows the sound and music volumes of the preferences (a
/// volume of 0 stops what loops), and files looping sounds and music by clip so they can be
/// stopped one by one or all at once. One-shot sources go back to the pool once their clip's
/// length (at pitch 1) has passed in game time.
///
/// The manager outlives the levels (its pool and the sounds still ringing carry over), so each
/// level that starts hands it its own clip through PlayLevelMusic, which starts it from the
/// beginning as a manager made with the level would.
class AudioManager : public CoreTemplate::Scripts::Singleton<AudioManager> {
public:
    /// Clip under content/audio/ started at start; empty: no background music.
    std::string backgroundMusic;
    std::int32_t defaultPoolCapacity = 5;
    /// Whether the pool reports the release of a source that is already idle.
    bool collectionChecks = true;

    static void Describe(Engine::FieldList<AudioManager>& fields);

    void Play2DSound(const Engine::Audio::ClipRef& clip, float volumeMultiplier = 1.0f, float pitch = 1.0f,
                     bool looped = false);
    /// The clip of that name (cached); empty names and missing files play nothing.
    void Play2DSound(const std::string& clip, float volumeMultiplier = 1.0f, float pitch = 1.0f,
                     bool looped = false);
    void PlayMusic(const Engine::Audio::ClipRef& clip);
    void PlayMusic(const Engine::Audio::ClipRef& clip, float musicVolume);
    void StopLoopingSound(const Engine::Audio::ClipRef& clip);
    void StopAllLoopingSounds();
    void StopLoopingMusic(const Engine::Audio::ClipRef& clip);
    void StopAllLoopingMusic();
    void StopBackgroundMusic();
    /// A level has started with `clip` as its music (empty: none): the music playing stops, `clip`
    /// becomes the background music and, with music on, starts from its beginning.
    void PlayLevelMusic(const std::string& clip);

    // Read-only views for the game and its tests.
    float SoundVolume() const { return _soundVolume; }
    float MusicVolume() const { return _musicVolume; }
    std::size_t LoopingSoundCount() const { return _loopingSounds.size(); }
    std::size_t LoopingMusicCount() const { return _loopingMusic.size(); }
    /// How many times music was started from its beginning.
    std::int32_t MusicStarts() const { return _musicStarts; }
    /// The source playing `clip` as music, or nullptr.
    Engine::Audio::AudioSource* MusicSource(const Engine::Audio::ClipRef& clip) const;
    /// The pool (nullptr before start).
    const Engine::ObjectPool<Engine::Audio::AudioSource>* Pool() const { return _pool.get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    using SourceMap = std::map<Engine::Audio::ClipRef, Engine::Ref<Engine::Audio::AudioSource>>;

    bool SoundOff() const { return _soundVolume == 0.0f; }
    bool MusicOff() const { return _musicVolume == 0.0f; }
    bool MusicOn() const { return _musicVolume > 0.0f; }

    void PlayBackgroundMusic();
    void OnSoundVolumeChanged(float value);
    void OnMusicVolumeChanged(float value);
    Engine::Audio::AudioSource* Take();
    // Stops every source of `map` (or the one playing `clip`) and gives it back to the pool.
    void StopAndRelease(SourceMap& map);
    void StopAndRelease(SourceMap& map, const Engine::Audio::ClipRef& clip);
    Engine::Routine ReleaseAfter(Engine::Ref<Engine::Audio::AudioSource> source, float seconds);

    float _soundVolume = 1.0f;
    float _musicVolume = 1.0f;
    std::unique_ptr<Engine::ObjectPool<Engine::Audio::AudioSource>> _pool;
    SourceMap _loopingSounds;
    SourceMap _loopingMusic;
    std::int32_t _musicStarts = 0;
};

}  // namespace Game::Services
