// The level's sound cues over the real AudioManager: each game event starts one pooled sound,
// the ratchet clicks once per step passed with a rising pitch, and impacts are rate-limited.

#include "services/GameSounds.h"

#include <gtest/gtest.h>

#include <string>

#include "core/events/GameEvents.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/testing/TestWorld.h"
#include "services/AudioManager.h"

namespace {

using namespace CoreTemplate::Scripts;
using Game::Services::AudioManager;
using Game::Services::GameSounds;

// Builds a level whose sound component brings up the audio manager. The background music holds a
// pooled source from then on, so the tests compare counts before and after a cue instead of
// expecting absolute numbers.
class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        world.CreateScene("Level");
        world.CreateObject("Sounds").AddComponent<GameSounds>();
        world.Step();  // GameSounds makes the manager, whose start runs next frame
        world.Step();
    }
    int Playing() { return AudioManager::I().Pool()->CountActive(); }

    Engine::Testing::TestWorld world;
};

TEST_F(GameSoundsTest, EachCueStartsOneSound) {
    ASSERT_NE(AudioManager::Existing(), nullptr) << "the level's sounds create the manager";
    ASSERT_EQ(Playing(), 1) << "background music plays";
    struct Case {
        const char* label;
        void (*cue)();
    };
    const Case cases[] = {
        {"bolt pop", [] { StructureEventBus::Publish(StructureEventType::ConnectorDetached); }},
        {"win", [] { GameStateEventBus::Publish(GameStateEventType::WinGame, GameStateEventType::WinGame); }},
        {"lose",
         [] { GameStateEventBus::Publish(GameStateEventType::LoseGame, GameStateEventType::LoseGame); }},
        {"coin", [] { CurrencyEventBus::Publish(CurrencyEventType::MoneyOnChange); }},
        {"grab", [] { GameSounds::Grabbed(); }},
        {"bomb hop", [] { GameSounds::BombThrown(); }},
        {"bomb blast", [] { GameSounds::BombExploded(); }},
    };
    for (const Case& c : cases) {
        // Taken anew for each cue: no time passes between cues, so earlier sounds still hold their
        // sources and the count keeps growing.
        const int before = Playing();
        c.cue();
        EXPECT_EQ(Playing(), before + 1) << c.label << " plays one sound";
    }
}

TEST_F(GameSoundsTest, RatchetClicksPerStepAndImpactsAreRateLimited) {
    GameSounds::Grabbed();
    const int afterGrab = Playing();
    // Prediction: drags 0.05, 0.1, 0.5 (one jump) and 0.5 again give clicks at 0, 1, 1, 0.
    struct Step {
        float drag;
        int clicks;
    };
    // The drag is the whole progress since the grab, not an increment. That is why the jump from
    // 0.1 to 0.5 clicks once however many steps it passes, and a repeated 0.5 passes none.
    for (const Step s : {Step{0.05f, 0}, Step{0.1f, 1}, Step{0.5f, 1}, Step{0.5f, 0}}) {
        const int before = Playing();
        GameSounds::UnscrewProgress(s.drag);
        EXPECT_EQ(Playing() - before, s.clicks) << "drag " << s.drag;
    }
    EXPECT_EQ(Playing() - afterGrab, 2) << "two ratchet clicks in all";

    // Read before the soft impact, so the single sound expected below also proves that 0.2 was
    // silent.
    const int beforeImpacts = Playing();
    GameSounds::PartImpact(0.2f);  // too soft to hear
    for (int i = 0; i < 20; ++i)
        GameSounds::PartImpact(6.0f);
    EXPECT_EQ(Playing() - beforeImpacts, 1) << "a burst of impacts in one frame sounds once";
    // The extra 0.02 s puts the next impact clearly past the interval.
    world.StepSeconds(GameSounds::ImpactInterval + 0.02f);
    // A new baseline is needed, since sounds may have ended and returned their sources while time
    // passed.
    const int later = Playing();
    GameSounds::PartImpact(3.0f);
    EXPECT_EQ(Playing() - later, 1) << "after the interval the next impact sounds";
}

TEST(GameSoundsLevels, EachLevelRestartsTheMusicWithItsOwnClip) {
    // Levels loaded one after another, each with its own music, the previous level unloaded first.
    // Prediction: one manager throughout; after each level starts exactly its clip plays as music,
    // from its beginning (a level with the same clip as the one before starts it again), and a
    // level without music is silent.
    struct Level {
        const char* clip;
    } levels[] = {{"music.ogg"}, {"win.wav"}, {"win.wav"}, {""}, {"music.ogg"}};
    Engine::Testing::TestWorld world;
    AudioManager* manager = nullptr;
    Engine::Scene* previous = nullptr;
    std::int32_t starts = 0;
    for (const Level& level : levels) {
        const std::string label = std::string("level with \"") + level.clip + "\"";
        if (previous)
            world.GetWorld().UnloadSceneNow(*previous);
        previous = &world.CreateScene("Level");
        world.CreateObject("Sounds").AddComponent<GameSounds>().backgroundMusic = level.clip;
        world.Step(2);  // the sounds start (and make the manager the first time), then the manager
        ASSERT_NE(AudioManager::Existing(), nullptr) << label;
        if (manager) {
            EXPECT_EQ(AudioManager::Existing(), manager) << label << ": the manager outlives the levels";
        }
        manager = AudioManager::Existing();
        EXPECT_EQ(manager->backgroundMusic, level.clip) << label;
        const bool hasMusic = *level.clip != '\0';
        EXPECT_EQ(manager->MusicStarts(), starts + (hasMusic ? 1 : 0))
            << label << ": the level starts its music once, from the beginning";
        starts = manager->MusicStarts();
        EXPECT_EQ(manager->LoopingMusicCount(), hasMusic ? 1u : 0u) << label << ": only this level's music";
        if (hasMusic) {
            Engine::Audio::AudioSource* music =
                manager->MusicSource(Engine::Audio::AudioClip::Load(level.clip));
            ASSERT_NE(music, nullptr) << label;
            EXPECT_TRUE(music->IsPlaying()) << label;
        }
        world.StepSeconds(1.5f);  // the level is played a while: nothing starts the music again
        EXPECT_EQ(manager->MusicStarts(), starts) << label;
    }
    EXPECT_EQ(manager->Pool()->CountAll(), 1) << "one pooled source served every level's music";
}

}  // namespace
