#include "engine/sdk/HapticsDevice.h"

#include "engine/core/WorldContext.h"

#include "engine/sdk/SdlHapticsDevice.h"

namespace Engine {
namespace {
// Each isolated world has its own backend, so a copy of a level never shakes the player's phone.
std::unique_ptr<HapticsDevice>& Slot() {
    return WorldLocal<std::unique_ptr<HapticsDevice>>::Get();
}
}  // namespace

const char* ToString(HapticFeedback feedback) {
    // Without a default case, compilers that warn about unhandled enumerators can point out a
    // newly added kind here.
    switch (feedback) {
        case HapticFeedback::Selection:
            return "Selection";
        case HapticFeedback::Success:
            return "Success";
        case HapticFeedback::Warning:
            return "Warning";
        case HapticFeedback::Failure:
            return "Failure";
        case HapticFeedback::LightImpact:
            return "LightImpact";
        case HapticFeedback::MediumImpact:
            return "MediumImpact";
        case HapticFeedback::HeavyImpact:
            return "HeavyImpact";
    }
    return "Unknown";
}

HapticsDevice& HapticsDevice::Current() {
    auto& device = Slot();
    if (!device)
        device = std::make_unique<SdlHapticsDevice>();
    return *device;
}

void HapticsDevice::SetCurrent(std::unique_ptr<HapticsDevice> device) {
    Slot() = std::move(device);
}

}  // namespace Engine
