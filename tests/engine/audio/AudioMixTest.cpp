// What the mixer actually produces, read through its post-mix tap on SDL's dummy driver: music at
// the stored volume reaches the output, and nothing does once the volume is 0. Also: the sound
// synthesizer writes identical files for the same seed, equal to the checked-in ones.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "core/saves/Prefs.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/testing/TestWorld.h"
#include "services/AudioManager.h"

namespace {

using CoreTemplate::Scripts::Prefs;

// Waits (sleeping, not stepping the game) until the mixer produced `frames` more frames; the
// bound only keeps a broken driver from hanging the suite.
Engine::Audio::MixTap MixFor(std::uint64_t frames) {
    Engine::Audio::ResetMixTap();
    for (int i = 0; i < 2000 && Engine::Audio::ReadMixTap().frames < frames; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return Engine::Audio::ReadMixTap();
}

TEST(AudioMix, MusicReachesTheOutputAtTheStoredVolume) {
    Engine::Testing::TestWorld world;
    world.CreateScene("Level");
    if (!Engine::Audio::Open())
        GTEST_SKIP() << "no audio driver at all (not even dummy)";
    auto& manager = world.CreateObject("AudioManager").AddComponent<Game::Services::AudioManager>();
    manager.backgroundMusic = "music.ogg";
    world.Step();

    // Half a second of mix per reading, after a few buffers for the change to reach the output.
    auto level = [&] {
        MixFor(4096);
        return MixFor(Engine::Audio::OutputRate / 2).MeanLevel();
    };
    const double full = level();
    EXPECT_GT(full, 0.01) << "music at volume 1 is audible in the mix";

    Prefs::SetMusicVolume(0.0f);
    Prefs::SetMusicVolume(0.25f);
    const double quarter = level();
    EXPECT_GT(quarter, 0.0) << "music at 0.25 still reaches the mix";
    EXPECT_LT(quarter, 0.6 * full) << "music at 0.25 is clearly quieter than at 1";

    // Switching music off and on starts the track again from its beginning.
    const auto music = Engine::Audio::AudioClip::Load("music.ogg");
    const double before = manager.MusicSource(music)->MusicPosition();
    EXPECT_GT(before, 0.3) << "the music advanced while it was mixed";
    Prefs::SetMusicVolume(0.0f);
    Prefs::SetMusicVolume(1.0f);
    const double after = manager.MusicSource(music)->MusicPosition();
    EXPECT_LT(after, before - 0.2) << "music switched on again restarts from its start";

    Prefs::SetMusicVolume(0.0f);
    EXPECT_EQ(level(), 0.0) << "music volume 0: the mix is silent";
}

std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AudioSynth, RendersTheCheckedInFilesByteForByte) {
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 not available";
    const std::filesystem::path content = std::filesystem::path(BOLTFALL_CONTENT_DIR) / "audio";
    const std::filesystem::path tool =
        std::filesystem::path(BOLTFALL_CONTENT_DIR) / ".." / "tools/synth/synth.py";
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("synth-" + std::to_string(getpid()));
    ASSERT_EQ(std::system(("python3 '" + tool.string() + "' '" + out.string() + "' >/dev/null").c_str()), 0)
        << "the synthesizer runs";
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        const auto checked = content / entry.path().filename();
        EXPECT_TRUE(std::filesystem::exists(checked)) << entry.path().filename() << " is checked in";
        EXPECT_TRUE(Bytes(entry.path()) == Bytes(checked))
            << entry.path().filename() << " differs from content";
        ++compared;
    }
    EXPECT_GE(compared, 12) << "every sound rendered";
    std::filesystem::remove_all(out);
}

}  // namespace
