#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldList.h"

namespace Engine::Audio {

/// Plays one clip, non-positional: a one-shot or looping sound on a free mixer channel, or, with
/// `streamed`, the clip as music streamed from disk (one music plays at a time; starting another
/// replaces it). Volume and pitch are taken when Play starts. While the mixer is silent (no device)
/// playback is simulated on game time so game logic behaves the same.
class AudioSource : public Engine::Component {
public:
    /// The clip under content/audio/ that Play uses unless SetClip gave another.
    std::string clip;
    /// 0..1, times the listener volume.
    float volume = 1.0f;
    /// Playback speed and pitch factor (1 = as recorded); ignored for streamed music.
    float pitch = 1.0f;
    bool loop = false;
    /// Streams the clip as music instead of a mixer channel.
    bool streamed = false;

    static void Describe(Engine::FieldList<AudioSource>& fields);

    void SetClip(ClipRef value);
    const ClipRef& Clip();

    /// Starts the clip from its beginning (stopping what this source played before).
    void Play();
    void Stop();
    bool IsPlaying() const;
    /// Seconds into the clip for streamed music now playing (0 otherwise or while silent).
    double MusicPosition();
    /// The clip's length in seconds at pitch 1 (0 without a clip).
    float Length();

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    ClipRef _clip;
    std::string _loadedName;
    int _channel = -1;
    std::uint64_t _ticket = 0;  // matches the channel's (or the music's) current owner
    double _silentEnd = -1.0;   // game time a silent one-shot ends (loops: infinity)
};

}  // namespace Engine::Audio
