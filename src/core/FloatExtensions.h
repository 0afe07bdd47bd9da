#pragma once

namespace CoreTemplate::Scripts {

/// Operations on floats.
class FloatExtensions {
public:
    FloatExtensions() = delete;

    /// `x` mapped linearly from [inMin, inMax] to [outMin, outMax], not clamped. Equal inMin and
    /// inMax divide by zero with the usual floating-point result.
    static float Map(float x, float inMin, float inMax, float outMin, float outMax) {
        return (x - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
    }
};

}  // namespace CoreTemplate::Scripts
