/*
 * Checks the static Prefs accessors against both preferences.json on disk and the values published
 * on PrefsEventBus. The fixture subscribes to three events before a test body runs and appends
 * each publication to one list, so a test can see which event came, with what value and how often.
 * Tests that replace the file or imitate a new launch call Reload() before they use the getters
 * again.
 */
#include "core/saves/Prefs.h"

#include "SavesFixture.h"
#include "engine/storage/Preferences.h"

using namespace CoreTemplate::Scripts;

namespace {

class PrefsTest : public SavesTesting::SavesFixture {
protected:
    // Nothing here unsubscribes: the listeners capture this, so they rely on the static buses
    // being emptied along with the base fixture's world.
    PrefsTest() {
        for (PrefsEventType type :
             {PrefsEventType::OnMusicVolumeChanged, PrefsEventType::OnSoundVolumeChanged,
              PrefsEventType::OnVibrationChanged}) {
            // The owner is the same for all three, so the id, derived from the event type, is what
            // tells the listeners apart.
            PrefsEventBus::Subscribe(type, PrefsEventBus::Listener(
                                               this,
                                               [this, type](float value) {
                                                   published.push_back({type, value});
                                               },
                                               static_cast<std::uintptr_t>(type) + 1));
        }
    }

    nlohmann::json StoredFile() const {
        return nlohmann::json::parse(
            StorageTestSupport::ReadText(world.DataDirectory() / "preferences.json"));
    }

    std::vector<std::pair<PrefsEventType, float>> published;
};

TEST_F(PrefsTest, FreshInstallReadsFullVolumesAndVibrationOn) {
    EXPECT_EQ(Prefs::GetMusicVolume(), 1.0f);
    EXPECT_EQ(Prefs::GetSoundVolume(), 1.0f);
    EXPECT_TRUE(Prefs::IsVibrationOn());
}

// Each setter clamps, stores, flushes at once (the file holds the value before any quit) and
// publishes the stored value; the getter reads it back immediately.
TEST_F(PrefsTest, VolumeSettersClampStoreFlushAndPublish) {
    // Covers both ends of the range and the middle: 1.5 is stored as 1, -0.2 as 0 and 0.3
    // unchanged. NaN compares false with either bound, so it needs a defined result of its own,
    // which is 0.
    struct Case {
        void (*set)(float);
        float (*get)();
        const char* key;
        PrefsEventType event;
        float value;
        float stored;
    } cases[] = {
        {&Prefs::SetMusicVolume, &Prefs::GetMusicVolume, "MusicVolume", PrefsEventType::OnMusicVolumeChanged,
         1.5f, 1.0f},
        {&Prefs::SetSoundVolume, &Prefs::GetSoundVolume, "SoundVolume", PrefsEventType::OnSoundVolumeChanged,
         -0.2f, 0.0f},
        {&Prefs::SetMusicVolume, &Prefs::GetMusicVolume, "MusicVolume", PrefsEventType::OnMusicVolumeChanged,
         0.3f, 0.3f},
        {&Prefs::SetSoundVolume, &Prefs::GetSoundVolume, "SoundVolume", PrefsEventType::OnSoundVolumeChanged,
         std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        published.clear();
        c.set(c.value);
        EXPECT_EQ(c.get(), c.stored);
        EXPECT_FLOAT_EQ(StoredFile()[c.key].get<float>(), c.stored);
        ASSERT_EQ(published.size(), 1u);
        EXPECT_EQ(published[0].first, c.event);
        EXPECT_EQ(published[0].second, c.stored);
    }
}

TEST_F(PrefsTest, VibrationIsOnOnlyWhenTheStoredNumberIsOne) {
    Prefs::SetVibration(false);
    EXPECT_FALSE(Prefs::IsVibrationOn());
    EXPECT_EQ(StoredFile()["Vibration"], 0);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], std::make_pair(PrefsEventType::OnVibrationChanged, 0.0f));

    Prefs::SetVibration(true);
    EXPECT_TRUE(Prefs::IsVibrationOn());
    EXPECT_EQ(published.back(), std::make_pair(PrefsEventType::OnVibrationChanged, 1.0f));

    Engine::Preferences::SetInt(Prefs::Vibration, 2);
    EXPECT_FALSE(Prefs::IsVibrationOn());
}

// A settings file edited by hand has whole numbers without a decimal point; they are volumes all
// the same, and only a value that is no number at all reads as the default.
TEST_F(PrefsTest, WholeNumbersInTheFileAreVolumes) {
    // The string "0" is not converted to a number, so it gives the default 1 and not 0. 1e39 lies
    // beyond float's largest value of about 3.4e38 and must read as 1, which is both the default
    // and the upper limit.
    struct Case {
        const char* file;
        float music;
        float sound;
    } cases[] = {
        {R"({"MusicVolume": 0, "SoundVolume": 1})", 0.0f, 1.0f},
        {R"({"MusicVolume": 0.0, "SoundVolume": 0})", 0.0f, 0.0f},
        {R"({"MusicVolume": "0", "SoundVolume": 1e39})", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StorageTestSupport::WriteText(world.DataDirectory() / "preferences.json", c.file);
        Engine::Preferences::Reload();
        EXPECT_EQ(Prefs::GetMusicVolume(), c.music);
        EXPECT_EQ(Prefs::GetSoundVolume(), c.sound);
    }
}

TEST_F(PrefsTest, SettingsSurviveARestart) {
    world.KeepDataDirectory();
    Prefs::SetMusicVolume(0.0f);
    Prefs::SetVibration(false);
    // Rereads the file in place of a real restart, so the values below come from disk; the sound
    // volume was never set and keeps its default of 1.
    Engine::Preferences::Reload();
    EXPECT_EQ(Prefs::GetMusicVolume(), 0.0f);
    EXPECT_FALSE(Prefs::IsVibrationOn());
    EXPECT_EQ(Prefs::GetSoundVolume(), 1.0f);
    std::error_code ignored;
    (void)ignored;
}

}  // namespace
