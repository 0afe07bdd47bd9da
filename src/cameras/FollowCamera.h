#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Cameras {

/// Trails one target: keeps the offset it had from the target at start-up, closing the gap with
/// exponential smoothing in every physics step. Only the position follows; the rotation is left
/// alone. Without a target at start-up it never moves.
class FollowCamera : public Engine::Component {
public:
    /// Default smoothing rate, per second.
    static constexpr float DefaultFollowSmoothness = 5.0f;

    /// The object followed (may be empty).
    Engine::Ref<Engine::Transform> target;
    /// Fraction of the remaining distance closed per second of physics time (clamped to a whole
    /// step: 5 with a 0.02 s step closes 10 % per step).
    float followSmoothness = DefaultFollowSmoothness;

    /// Whether following is switched on; switching it off freezes the object where it is.
    bool FollowingTarget() const { return _followingTarget; }
    void SetFollowingTarget(bool following) { _followingTarget = following; }
    /// Own position minus the target's at start-up, world units.
    glm::vec3 Offset() const { return _mOffset; }

    static void Describe(Engine::FieldList<FollowCamera>& fields);

protected:
    /// Records the offset to the target.
    void Start() override;
    /// Moves towards the target plus the offset.
    void FixedUpdate() override;

private:
    bool _followingTarget = true;
    glm::vec3 _mOffset{0.0f};
    bool _targetIsSet = false;
};

}  // namespace Game::Cameras
