#pragma once

#include <cstdint>

namespace Engine::Audio {

/// Output format of the mixer: 44.1 kHz, 16-bit, stereo. Clips are converted to it when loaded.
inline constexpr int OutputRate = 44100;
inline constexpr int OutputChannels = 2;
/// Mixer voices: one-shot and looping sounds share them (music streams beside them).
inline constexpr int MixerChannels = 32;

/// Opens the mixer once (later calls return the first answer). Without a display (SDL video not
/// initialised) and with SDL_AUDIODRIVER unset, SDL's "dummy" driver is used, so headless runs
/// and tests mix real output that nobody hears. When no device opens, logs one info line and the
/// game runs silent: every playback call then does nothing.
bool Open();
/// Whether the mixer is open.
bool IsOpen();
/// Closes the mixer and frees every loaded clip's sample data (for the end of the process).
void Close();

/// The listener's volume, 0..1, applied on top of every sound's and the music's own volume.
void SetListenerVolume(float volume);
float ListenerVolume();

/// Pauses (true) or resumes every channel and the music, e.g. while the window is minimised.
void SetPaused(bool paused);
bool Paused();

/// What the mixer has produced since the last reset: sample frames mixed and the sum over them of
/// the absolute value of every output sample (full scale = 32768). Read by tests and benchmarks.
struct MixTap {
    std::uint64_t frames = 0;
    double absSum = 0.0;
    /// Mean absolute sample per frame and channel, 0..1 of full scale (0 without frames).
    double MeanLevel() const;
};
MixTap ReadMixTap();
void ResetMixTap();

/// Internal: volume 0..1 to the mixer's 0..128 scale, rounded.
int MixerVolume(float volume);

}  // namespace Engine::Audio
