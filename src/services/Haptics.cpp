#include "services/Haptics.h"

#include "core/saves/Prefs.h"
#include "engine/core/Time.h"
#include "engine/sdk/HapticsDevice.h"

namespace Game::Services {
namespace {

bool g_coolDownEnabled = true;

void PlayOnDevice(HapticKind type) {
    Engine::HapticsDevice& device = Engine::HapticsDevice::Current();
    switch (type) {
        case HapticKind::Selection:
            device.Selection();
            break;
        case HapticKind::Success:
            device.Success();
            break;
        case HapticKind::Warning:
            device.Warning();
            break;
        case HapticKind::Failure:
            device.Failure();
            break;
        case HapticKind::LightImpact:
            device.LightImpact();
            break;
        case HapticKind::MediumImpact:
            device.MediumImpact();
            break;
        case HapticKind::HeavyImpact:
            device.HeavyImpact();
            break;
    }
}

}  // namespace

void Haptics::SetCoolDownEnabled(bool enabled) {
    g_coolDownEnabled = enabled;
}

void Haptics::PlayHaptic(HapticKind type) {
    if (!CoreTemplate::Scripts::Prefs::IsVibrationOn())
        return;
    // The clock is a sum of frame times, so "exactly one cool-down later" arrives a hair early or
    // late; a tenth of a millisecond (far below a frame) of slack keeps such a cue inside the wait.
    constexpr double RoundingSlack = 1e-4;
    const double now = Engine::Time::LevelTime();
    if (g_coolDownEnabled && now - _lastTimeHaptic <= HapticCoolDownTime + RoundingSlack)
        return;
    PlayOnDevice(type);
    _lastTimeHaptic = Engine::Time::LevelTime();
}

}  // namespace Game::Services
