// Mixing cost with 16 sources playing. SDL's disk driver with no delay mixes as fast as the
// machine allows into /dev/null, so the time the mixer needs for one 60 Hz frame of output (735
// sample frames at 44.1 kHz) is the wall time per 735 frames read through the post-mix tap.

#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace {

void BM_MixSixteenSourcesPerFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
    setenv("SDL_DISKAUDIODELAY", "0", 0);
    if (!Engine::Audio::Open()) {
        state.SkipWithError("no audio driver");
        return;
    }
    const char* clips[] = {"music.ogg", "bomb_blast.wav", "impact_heavy.wav", "win.wav"};
    for (int i = 0; i < 16; ++i) {
        auto clip = Engine::Audio::AudioClip::Load(clips[i % 4]);
        // Five pitches: the resampled copies are made here, once, not while mixing.
        Mix_PlayChannel(i, clip->Chunk(1.0f + 0.05f * static_cast<float>(i % 5)), -1);
    }
    constexpr std::uint64_t FramesPerGameFrame = Engine::Audio::OutputRate / 60;
    for (auto _ : state) {
        Engine::Audio::ResetMixTap();
        const auto start = std::chrono::steady_clock::now();
        while (Engine::Audio::ReadMixTap().frames < 60 * FramesPerGameFrame)
            std::this_thread::yield();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const Engine::Audio::MixTap tap = Engine::Audio::ReadMixTap();
        state.SetIterationTime(took.count() * FramesPerGameFrame / static_cast<double>(tap.frames));
    }
    Mix_HaltChannel(-1);
}
BENCHMARK(BM_MixSixteenSourcesPerFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace
