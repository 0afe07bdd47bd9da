#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"

namespace Engine {
class Animator;
}

namespace Game::Actors {

/// Drives the walking animation of a character from how far it really moved: every frame the
/// distance covered since the last frame (not divided by the frame time) is smoothed into
/// `targetSpeed`, and the animator's float "WalkSpeed" is set to ten times it. A character moving
/// 0.05 m per frame at a steady pace reads 0.5; standing still it settles to 0 (the idle breath).
class Cat : public Engine::Component {
public:
    static constexpr std::string_view WalkSpeedParam = "WalkSpeed";
    /// Rate (1/s) at which the smoothed distance follows the measured one.
    static constexpr float Smoothing = 8.0f;
    /// "WalkSpeed" per metre moved in a frame.
    static constexpr float WalkSpeedScale = 10.0f;

    /// The smoothed distance moved per frame (m).
    float TargetSpeed() const { return targetSpeed; }
    Engine::Animator* GetAnimator() const { return animator.Get(); }

    static void Describe(Engine::FieldList<Cat>& fields);

protected:
    void Start() override;
    void Update() override;

private:
    /// Receives "WalkSpeed" (required).
    Engine::Ref<Engine::Animator> animator;
    glm::vec3 lastPosition{0.0f};
    float targetSpeed = 0.0f;
};

}  // namespace Game::Actors
