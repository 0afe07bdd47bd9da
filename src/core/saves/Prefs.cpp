/*
 * Keeps the volume and vibration settings in the stored preferences and announces changes on the
 * preferences bus. Setters write and flush before they publish, so a listener that calls the
 * getter sees the new value.
 */
#include "core/saves/Prefs.h"

#include <algorithm>
#include <cmath>

#include "core/events/GameEvents.h"
#include "engine/storage/Preferences.h"

namespace CoreTemplate::Scripts {
namespace {

// A volume that is not a number has no place in 0..1; it is taken as silence rather than stored.
float ClampVolume(float value) {
    // NaN is tested first because std::clamp would pass it through: both of its comparisons are
    // false.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void SetVolume(const char* key, PrefsEventType event, float value) {
    const float volume = ClampVolume(value);
    Engine::Preferences::SetFloat(key, volume);
    Engine::Preferences::Flush();
    // Listeners get the clamped value: a request for 1.5 is stored and published as 1.
    PrefsEventBus::Publish(event, volume);
}

}  // namespace

void Prefs::SetMusicVolume(float value) {
    SetVolume(MusicVolume, PrefsEventType::OnMusicVolumeChanged, value);
}

float Prefs::GetMusicVolume() {
    return Engine::Preferences::GetFloat(MusicVolume, 1.0f);
}

void Prefs::SetSoundVolume(float value) {
    SetVolume(SoundVolume, PrefsEventType::OnSoundVolumeChanged, value);
}

float Prefs::GetSoundVolume() {
    return Engine::Preferences::GetFloat(SoundVolume, 1.0f);
}

void Prefs::SetVibration(bool on) {
    Engine::Preferences::SetInt(Vibration, on ? 1 : 0);
    Engine::Preferences::Flush();
    PrefsEventBus::Publish(PrefsEventType::OnVibrationChanged, on ? 1.0f : 0.0f);
}

bool Prefs::IsVibrationOn() {
    return Engine::Preferences::GetInt(Vibration, 1) == 1;
}

}  // namespace CoreTemplate::Scripts
