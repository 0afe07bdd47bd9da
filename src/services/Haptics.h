#pragma once

#include "core/IService.h"
#include "services/HapticKind.h"

namespace Game::Services {

/// Plays short haptic cues through the haptics device, unless the player switched vibration off or
/// a cue played within the last 0.4 s of the level clock (such a cue is dropped, not delayed).
class Haptics : public CoreTemplate::Scripts::IService {
public:
    /// Seconds of the level clock after a cue during which further cues are dropped.
    static constexpr float HapticCoolDownTime = 0.4f;

    /// Plays the device feedback of `type`, subject to the vibration setting and the cool-down.
    void PlayHaptic(HapticKind type);
    /// Nothing to release.
    void Dispose() override {}

    /// Whether cues within the cool-down are dropped (the default). Tests that count cues switch it
    /// off rather than waiting the cool-down out; it applies to every Haptics service.
    static void SetCoolDownEnabled(bool enabled);

    /// Level-clock seconds of the last cue played (0 until one plays).
    double LastTimeHaptic() const { return _lastTimeHaptic; }

private:
    // Double, not float: after hours of play a float clock could not resolve the cool-down.
    double _lastTimeHaptic = 0.0;
};

}  // namespace Game::Services
