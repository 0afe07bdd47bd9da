#pragma once

#include <cstdint>

#include "engine/sdk/HapticsDevice.h"

struct _SDL_GameController;

namespace Engine {

/// Desktop haptics: a short rumble on the first attached game controller, its strength and length
/// chosen by kind. Without a controller (or without SDL's controller support) each feedback is
/// only an info line in the log. Only SDL's game-controller subsystem is started, on first use, so
/// it works without a display.
class SdlHapticsDevice : public HapticsDevice {
public:
    SdlHapticsDevice() = default;
    ~SdlHapticsDevice() override;
    SdlHapticsDevice(const SdlHapticsDevice&) = delete;
    SdlHapticsDevice& operator=(const SdlHapticsDevice&) = delete;

    void Play(HapticFeedback feedback) override;

    /// Whether a game controller is attached and open (looks for one when none is open yet).
    bool HasController() { return EnsureController(); }

    /// Motor strengths (0 to 65535) and duration in milliseconds of one kind's rumble.
    struct Rumble {
        std::uint16_t lowFrequency;
        std::uint16_t highFrequency;
        std::uint32_t milliseconds;
    };
    /// The rumble played for `feedback`.
    static Rumble RumbleFor(HapticFeedback feedback);

private:
    bool EnsureController();

    _SDL_GameController* _controller = nullptr;
    bool _initialised = false;
    bool _unavailable = false;
};

}  // namespace Engine
