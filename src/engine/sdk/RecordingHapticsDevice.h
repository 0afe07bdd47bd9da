#pragma once

#include <vector>

#include "engine/sdk/HapticsDevice.h"

namespace Engine {

/// Test backend: remembers every feedback played, in order.
class RecordingHapticsDevice : public HapticsDevice {
public:
    void Play(HapticFeedback feedback) override { _played.push_back(feedback); }

    /// The feedback kinds played so far, oldest first.
    const std::vector<HapticFeedback>& Played() const { return _played; }
    void Clear() { _played.clear(); }

private:
    std::vector<HapticFeedback> _played;
};

}  // namespace Engine
