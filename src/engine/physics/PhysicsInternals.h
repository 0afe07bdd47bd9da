#pragma once

// Small helpers shared by the physics world's own files; nothing outside the physics layer
// includes this.

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace Engine::PhysicsInternals {

/// The least mass a dynamic body is given (kg): Bullet reads a zero mass as static.
inline constexpr float MinimumMass = 1e-7f;

/// Bullet damps by (1 - d)^dt per substep; d is chosen so that one substep scales velocity by
/// 1 / (1 + drag · dt), the discrete form of dv/dt = -drag · v.
inline float DampingFor(float drag) {
    if (!(drag > 0.0f))
        return 0.0f;
    const float dt = PhysicsWorld::SubstepSeconds;
    const float factor = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(factor, 1.0f / dt), 0.0f, 1.0f);
}

/// Removes the first `value` from `list`, keeping the order of the rest.
template <typename T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

}  // namespace Engine::PhysicsInternals
