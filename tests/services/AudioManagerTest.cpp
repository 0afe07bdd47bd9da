// The audio manager over the real mixer (SDL's dummy driver in tests), the stored preferences
// and the routine clock: pool reuse, the two looping maps and the volume switches.

#include "services/AudioManager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/saves/Prefs.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestWorld.h"

namespace {

using CoreTemplate::Scripts::Prefs;
using Engine::Audio::AudioClip;
using Game::Services::AudioManager;

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() { world.CreateScene("Level"); }

    // A manager with `music` as its background clip, past its start step.
    AudioManager& StartManager(const std::string& music = "music.ogg") {
        Engine::SceneObject& object = world.CreateObject("AudioManager");
        AudioManager& manager = object.AddComponent<AudioManager>();
        manager.backgroundMusic = music;
        world.Step();
        return manager;
    }

    Engine::Testing::TestWorld world;
};

TEST_F(AudioManagerTest, BackgroundMusicFollowsTheMusicVolume) {
    // Prediction: with nothing stored the music starts at volume 1; 0 stops and releases it; 1
    // starts it anew from its beginning on a pooled source (no new object).
    AudioManager& manager = StartManager();
    const auto music = AudioClip::Load("music.ogg");
    ASSERT_TRUE(music) << "the shipped music loads";
    Engine::Audio::AudioSource* first = manager.MusicSource(music);
    ASSERT_NE(first, nullptr) << "music filed at start";
    EXPECT_FLOAT_EQ(first->volume, 1.0f) << "fresh install plays music at volume 1";
    EXPECT_TRUE(first->IsPlaying()) << "music plays at start";

    Prefs::SetMusicVolume(0.0f);
    EXPECT_EQ(manager.LoopingMusicCount(), 0u) << "volume 0 empties the music map";
    EXPECT_FALSE(first->IsPlaying()) << "volume 0 stops the music";
    EXPECT_EQ(manager.Pool()->CountInactive(), 1) << "the music source went back to the pool";

    Prefs::SetMusicVolume(1.0f);
    Engine::Audio::AudioSource* again = manager.MusicSource(music);
    ASSERT_NE(again, nullptr) << "volume 1 starts the background music again";
    EXPECT_EQ(again, first) << "the idle source is reused";
    EXPECT_EQ(manager.Pool()->CountAll(), 1) << "no second source was created";
    EXPECT_TRUE(again->IsPlaying()) << "music plays again";
}

TEST_F(AudioManagerTest, SoundVolumeZeroStopsLoopsAndTakesNoSource) {
    AudioManager& manager = StartManager("");
    EXPECT_EQ(manager.LoopingMusicCount(), 0u) << "no background clip: no music";
    Prefs::SetMusicVolume(1.0f);
    EXPECT_EQ(manager.LoopingMusicCount(), 0u) << "no background clip: a music change plays nothing";
    manager.StopBackgroundMusic();  // nothing to stop

    manager.Play2DSound("ratchet.wav", 1.0f, 1.0f, /*looped*/ true);
    manager.Play2DSound("grab.wav", 1.0f, 1.0f, /*looped*/ true);
    manager.Play2DSound("bomb_blast.wav");  // one-shot
    EXPECT_EQ(manager.LoopingSoundCount(), 2u) << "two loops filed by clip";
    manager.Play2DSound("ratchet.wav", 1.0f, 1.0f, /*looped*/ true);
    EXPECT_EQ(manager.LoopingSoundCount(), 2u) << "a clip loops at most once";
    EXPECT_EQ(manager.Pool()->CountActive(), 3) << "two loops and a one-shot in use";

    manager.StopAllLoopingSounds();
    EXPECT_EQ(manager.LoopingSoundCount(), 0u) << "loops map emptied";
    EXPECT_EQ(manager.Pool()->CountActive(), 1) << "only the one-shot is still in use";

    manager.Play2DSound("ratchet.wav", 1.0f, 1.0f, true);
    Prefs::SetSoundVolume(0.0f);
    EXPECT_EQ(manager.LoopingSoundCount(), 0u) << "sound volume 0 stops the loops";
    const int before = manager.Pool()->CountAll();
    const int idleBefore = manager.Pool()->CountInactive();
    manager.Play2DSound("grab.wav");
    EXPECT_EQ(manager.Pool()->CountAll(), before) << "sound off: no source created";
    EXPECT_EQ(manager.Pool()->CountInactive(), idleBefore) << "sound off: no source taken";
}

TEST_F(AudioManagerTest, OneShotKeepsItsSourceForTheClipLengthWhateverThePitch) {
    // Prediction: the source returns to the pool once the clip's length at pitch 1 has passed,
    // also at pitch 2 (the wait is not scaled).
    AudioManager& manager = StartManager("");
    const auto blast = AudioClip::Load("bomb_blast.wav");
    ASSERT_TRUE(blast);
    const float length = blast->Length();
    ASSERT_GT(length, 0.5f) << "blast clip length read";
    struct Case {
        const char* label;
        float pitch;
    };
    for (const Case& c : {Case{"pitch 1", 1.0f}, Case{"pitch 2", 2.0f}}) {
        manager.Play2DSound(blast, 1.0f, c.pitch, false);
        EXPECT_EQ(manager.Pool()->CountActive(), 1) << c.label << ": source in use";
        world.StepSeconds(length - 0.1f);
        EXPECT_EQ(manager.Pool()->CountActive(), 1) << c.label << ": still held just before the end";
        world.StepSeconds(0.2f);
        EXPECT_EQ(manager.Pool()->CountActive(), 0) << c.label << ": released after the clip length";
    }
    EXPECT_EQ(manager.Pool()->CountAll(), 1) << "both plays used the same pooled source";
    if (Engine::Audio::IsOpen()) {
        EXPECT_EQ(blast->PitchVariants(), 1u) << "pitch 2 resampled once";
    }
}

}  // namespace
