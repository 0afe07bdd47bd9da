#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

/// The device feedback kinds a haptics backend can play.
enum class HapticFeedback : std::int32_t {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};

/// Short name of a feedback kind ("MediumImpact").
const char* ToString(HapticFeedback feedback);

/// The haptics device: seven fire-and-forget feedback operations. The backend in use is reached
/// through Current(); tests replace it with a RecordingHapticsDevice. Main thread only.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;

    /// A light tick for a changed selection.
    void Selection() { Play(HapticFeedback::Selection); }
    /// Notification that something succeeded.
    void Success() { Play(HapticFeedback::Success); }
    /// Notification of a warning.
    void Warning() { Play(HapticFeedback::Warning); }
    /// Notification that something failed.
    void Failure() { Play(HapticFeedback::Failure); }
    /// A light physical impact.
    void LightImpact() { Play(HapticFeedback::LightImpact); }
    /// A medium physical impact.
    void MediumImpact() { Play(HapticFeedback::MediumImpact); }
    /// A heavy physical impact.
    void HeavyImpact() { Play(HapticFeedback::HeavyImpact); }

    /// Plays one feedback of the given kind; never reports failure.
    virtual void Play(HapticFeedback feedback) = 0;

    /// The backend in use; the desktop backend (controller rumble) unless one was set.
    static HapticsDevice& Current();
    /// Replaces the backend in use; nullptr goes back to the desktop backend (made on next use).
    static void SetCurrent(std::unique_ptr<HapticsDevice> device);
};

}  // namespace Engine
