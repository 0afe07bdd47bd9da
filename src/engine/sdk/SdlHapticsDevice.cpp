/*
 * Plays haptic feedback as rumble on a game controller through SDL. Play first calls
 * EnsureController, which starts the SDL subsystem on first use and keeps one open controller
 * between calls, looking for another once that one is detached. RumbleFor then supplies the motor
 * strengths and duration. When no controller can be opened or the rumble is refused, the feedback
 * becomes a debug log line.
 */
#include "engine/sdk/SdlHapticsDevice.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace Engine {

SdlHapticsDevice::~SdlHapticsDevice() {
    // The controller is closed first, since its handle belongs to the subsystem that is shut down
    // next.
    if (_controller)
        SDL_GameControllerClose(_controller);
    if (_initialised)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlHapticsDevice::Rumble SdlHapticsDevice::RumbleFor(HapticFeedback feedback) {
    switch (feedback) {
        case HapticFeedback::Selection:
            return {0x0000, 0x3000, 20};
        case HapticFeedback::Success:
            return {0x4000, 0x8000, 60};
        case HapticFeedback::Warning:
            return {0x6000, 0x6000, 80};
        case HapticFeedback::Failure:
            // Low motor 0x9000 of 0xFFFF is about 56% strength, high motor 0x4000 about 25%, for
            // 120 ms.
            return {0x9000, 0x4000, 120};
        case HapticFeedback::LightImpact:
            return {0x2000, 0x4000, 25};
        case HapticFeedback::MediumImpact:
            return {0x6000, 0x6000, 40};
        case HapticFeedback::HeavyImpact:
            return {0xC000, 0x8000, 60};
    }
    return {0, 0, 0};
}

bool SdlHapticsDevice::EnsureController() {
    if (_unavailable)
        return false;
    if (!_initialised) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Info(std::string("Haptics: no controller support (") + SDL_GetError() + ")");
            // Latches the failure, so later calls return at once and the message above is logged
            // once per device object.
            _unavailable = true;
            return false;
        }
        _initialised = true;
    }
    if (_controller && SDL_GameControllerGetAttached(_controller))
        return true;
    if (_controller) {
        SDL_GameControllerClose(_controller);
        // Cleared so that a search that finds nothing leaves no closed handle for the destructor
        // to close again.
        _controller = nullptr;
    }
    // Picks up controllers attached since the last look, without pumping the window's events.
    SDL_JoystickUpdate();
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index))
            continue;
        _controller = SDL_GameControllerOpen(index);
        if (_controller)
            return true;
    }
    return false;
}

void SdlHapticsDevice::Play(HapticFeedback feedback) {
    if (!EnsureController()) {
        Log::Debug(std::string("Haptics: ") + ToString(feedback));
        return;
    }
    const Rumble rumble = RumbleFor(feedback);
    if (SDL_GameControllerRumble(_controller, rumble.lowFrequency, rumble.highFrequency,
                                 rumble.milliseconds) != 0) {
        Log::Debug(std::string("Haptics: ") + ToString(feedback) + " (the controller cannot rumble)");
    }
}

}  // namespace Engine
