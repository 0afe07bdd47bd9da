#pragma once

#include <utility>

#include "engine/animation/AnimationCurve.h"

namespace Game::Cameras {

/// How a camera blend runs: its length and the curve from normalised time (0..1) to blend weight.
class BlendSettings {
public:
    BlendSettings(float duration, Engine::AnimationCurve curve)
        : _duration(duration), _curve(std::move(curve)) {}

    /// Blend length, seconds of game time.
    float Duration() const { return _duration; }
    /// Normalised time (0..1) to blend weight (0 at the start pose, 1 at the target).
    const Engine::AnimationCurve& Curve() const { return _curve; }

private:
    float _duration;
    Engine::AnimationCurve _curve;
};

}  // namespace Game::Cameras
