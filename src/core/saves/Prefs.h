#pragma once

namespace CoreTemplate::Scripts {

/// The player's settings in the stored preferences: music and sound volume (0 to 1) and
/// vibration. Every setter stores, flushes at once and publishes the change on the preferences bus.
class Prefs {
public:
    Prefs() = delete;

    /// Preference key of the music volume (float).
    static constexpr const char* MusicVolume = "MusicVolume";
    /// Preference key of the sound volume (float).
    static constexpr const char* SoundVolume = "SoundVolume";
    /// Preference key of vibration (integer: 1 on, 0 off).
    static constexpr const char* Vibration = "Vibration";

    /// Stores `value` clamped to 0..1, flushes, publishes OnMusicVolumeChanged with it.
    static void SetMusicVolume(float value);
    /// The stored music volume; 1 when absent.
    static float GetMusicVolume();
    /// Stores `value` clamped to 0..1, flushes, publishes OnSoundVolumeChanged with it.
    static void SetSoundVolume(float value);
    /// The stored sound volume; 1 when absent.
    static float GetSoundVolume();
    /// Stores 1 or 0, flushes, publishes OnVibrationChanged with 1 or 0.
    static void SetVibration(bool on);
    /// Whether the stored vibration value is 1 (absent counts as on; any other number is off).
    static bool IsVibrationOn();
};

}  // namespace CoreTemplate::Scripts
