/*
 * Owns the one SDL_mixer device: opening it, closing it, and the volume and pause that apply to
 * all sound. Open tries once and remembers the answer, while Close returns to the unopened state
 * so that a later Open may try again. Volume and pause are remembered even while the mixer is
 * closed. The mixer thread adds up its output in PostMix, and the tap functions read or clear
 * those totals under a mutex.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine::Audio {

namespace {

enum class State { Unopened, Open, Failed };
State g_state = State::Unopened;
float g_listenerVolume = 1.0f;
bool g_paused = false;

// Written by the mixer thread in its post-mix step, read by the main thread.
std::mutex g_tapMutex;
MixTap g_tap;

// Runs on the mixer thread for each mixed buffer: 4096 bytes are 2048 samples, counted as 1024
// stereo frames. The sum is built before taking the lock, so readers hold the thread up only
// briefly.
void PostMix(void* /*userdata*/, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    const int count = length / static_cast<int>(sizeof(Sint16));
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += std::abs(static_cast<int>(samples[i]));
    std::lock_guard lock(g_tapMutex);
    g_tap.frames += static_cast<std::uint64_t>(count / OutputChannels);
    g_tap.absSum += sum;
}

}  // namespace

double MixTap::MeanLevel() const {
    if (frames == 0)
        return 0.0;
    // 100 frames with both channels at 16384 sum to 3276800; divided by 100 * 2 * 32768 that is
    // 0.5.
    return absSum / (static_cast<double>(frames) * OutputChannels * 32768.0);
}

bool Open() {
    if (g_state != State::Unopened)
        return g_state == State::Open;
    // Set before trying, so each early return below leaves the failure recorded and later calls do
    // not try again.
    g_state = State::Failed;
    // Without a display nobody listens: mix into the dummy device so playback still runs.
    if (!std::getenv("SDL_AUDIODRIVER") && SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("Audio: no audio device (") + SDL_GetError() + "); running silent.");
        return false;
    }
    // 1024 frames per mix: 23 ms of latency at 44.1 kHz.
    if (Mix_OpenAudio(OutputRate, AUDIO_S16SYS, OutputChannels, 1024) != 0) {
        Log::Info(std::string("Audio: the mixer did not open (") + Mix_GetError() + "); running silent.");
        // Undoes the successful SDL_InitSubSystem above, since Close does nothing in the failed
        // state.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(MixerChannels);
    Mix_SetPostMix(PostMix, nullptr);
    g_state = State::Open;
    // Applies a volume that was set before the mixer existed.
    SetListenerVolume(g_listenerVolume);
    // The mixer thread must stop before the process tears down what its post-mix step uses.
    static const bool closesAtExit = std::atexit([] { Close(); }) == 0;
    (void)closesAtExit;
    return true;
}

bool IsOpen() {
    return g_state == State::Open;
}

void Close() {
    if (g_state != State::Open)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    // Must come before Mix_CloseAudio and while the state is still Open: FreeSamples asks IsOpen,
    // and would otherwise drop its pointers without freeing them.
    AudioClip::ReleaseAllSamples();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_state = State::Unopened;
}

int MixerVolume(float volume) {
    // 0.5 gives 64 and 0.3 gives 38.4, rounded to 38; values outside 0..1 are clamped first.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void SetListenerVolume(float volume) {
    g_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (IsOpen())
        Mix_MasterVolume(MixerVolume(g_listenerVolume));  // chunks only; music applies it itself
}

float ListenerVolume() {
    return g_listenerVolume;
}

void SetPaused(bool paused) {
    if (paused == g_paused)
        return;
    g_paused = paused;
    if (!IsOpen())
        return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool Paused() {
    return g_paused;
}

MixTap ReadMixTap() {
    std::lock_guard lock(g_tapMutex);
    return g_tap;
}

void ResetMixTap() {
    std::lock_guard lock(g_tapMutex);
    g_tap = MixTap{};
}

}  // namespace Engine::Audio
