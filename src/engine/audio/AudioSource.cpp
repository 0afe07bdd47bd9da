#include "engine/audio/AudioSource.h"

#include <SDL_mixer.h>

#include <array>
#include <limits>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace Engine::Audio {

namespace {

// Which source owns each channel and the music now; a source's ticket is new on every Play, so
// a channel that finished and was taken by another source no longer reads as this one's.
std::array<std::uint64_t, MixerChannels> g_channelTickets{};
std::uint64_t g_musicTicket = 0;
// Starts at 1 because ticket 0 stands for no owner and for a source that is not playing.
std::uint64_t g_nextTicket = 1;

}  // namespace

void AudioSource::Describe(Engine::FieldList<AudioSource>& fields) {
    fields.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("streamed", &AudioSource::streamed);
}

void AudioSource::SetClip(ClipRef value) {
    _clip = std::move(value);
    clip = _clip ? _clip->Name() : std::string();
    // Marks the name as already resolved, so Clip() keeps the given object instead of loading by
    // name.
    _loadedName = clip;
}

const ClipRef& AudioSource::Clip() {
    if (clip != _loadedName) {
        _clip = AudioClip::Load(clip);
        // Recorded even when the load failed, so a missing file is not looked up again until the
        // name changes.
        _loadedName = clip;
    }
    return _clip;
}

void AudioSource::Play() {
    Stop();
    const ClipRef& source = Clip();
    if (!source)
        return;
    _ticket = g_nextTicket++;
    const float level = std::clamp(volume, 0.0f, 1.0f);
    // An isolated world (a copy of the level thought through off screen) plays nothing aloud.
    if (GetWorld().IsIsolated() || !Open()) {
        _silentEnd = loop ? std::numeric_limits<double>::infinity()
                          : Time::GameTime() + source->Length() / std::max(pitch, 0.01f);
        return;
    }
    if (streamed) {
        Mix_Music* music = source->Music();
        if (!music)
            return;
        // The listener volume does not reach streamed music in the mixer, so it is applied here.
        Mix_VolumeMusic(MixerVolume(level * ListenerVolume()));
        if (Mix_PlayMusic(music, loop ? -1 : 0) == 0)
            g_musicTicket = _ticket;
        return;
    }
    Mix_Chunk* chunk = source->Chunk(pitch);
    if (!chunk)
        return;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= MixerChannels)
        return;  // every channel busy: the sound is dropped
    Mix_Volume(channel, MixerVolume(level));
    g_channelTickets[static_cast<std::size_t>(channel)] = _ticket;
    _channel = channel;
}

void AudioSource::Stop() {
    // Without the ticket match, stopping a source whose sound had already ended could silence
    // another source that took over its channel.
    if (IsOpen() && _ticket != 0) {
        if (streamed && g_musicTicket == _ticket) {
            Mix_HaltMusic();
            g_musicTicket = 0;
        } else if (_channel >= 0 && g_channelTickets[static_cast<std::size_t>(_channel)] == _ticket) {
            Mix_HaltChannel(_channel);
            g_channelTickets[static_cast<std::size_t>(_channel)] = 0;
        }
    }
    _channel = -1;
    _ticket = 0;
    _silentEnd = -1.0;
}

bool AudioSource::IsPlaying() const {
    if (_ticket == 0)
        return false;
    if (!IsOpen())
        return Time::GameTime() < _silentEnd;
    if (streamed)
        return g_musicTicket == _ticket && Mix_PlayingMusic() != 0;
    return _channel >= 0 && g_channelTickets[static_cast<std::size_t>(_channel)] == _ticket &&
           Mix_Playing(_channel) != 0;
}

double AudioSource::MusicPosition() {
    // IsPlaying can be true in silent mode too, where there is no stream to ask, hence the
    // separate IsOpen check.
    if (!streamed || !IsPlaying() || !IsOpen() || !_clip)
        return 0.0;
    Mix_Music* music = _clip->Music();
    // Mix_GetMusicPosition returns -1 when the format cannot tell; that becomes 0.
    const double position = music ? Mix_GetMusicPosition(music) : -1.0;
    return position > 0.0 ? position : 0.0;
}

float AudioSource::Length() {
    const ClipRef& source = Clip();
    return source ? source->Length() : 0.0f;
}

// A looping sound would otherwise hold its channel after the component is disabled.
void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace Engine::Audio

BOLTFALL_REGISTER_COMPONENT(Engine::Audio::AudioSource)
