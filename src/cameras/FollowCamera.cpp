/*
 * Start records the offset from the target, and FixedUpdate closes part of the gap to target plus
 * offset. A target assigned after Start is not followed, because the offset was never measured.
 */
#include "cameras/FollowCamera.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Cameras {

void FollowCamera::Describe(Engine::FieldList<FollowCamera>& fields) {
    fields.Field("target", &FollowCamera::target).Field("followSmoothness", &FollowCamera::followSmoothness);
}

void FollowCamera::Start() {
    const Engine::Transform* followed = target.Get();
    _targetIsSet = followed != nullptr;
    if (followed)
        _mOffset = GetTransform().Position() - followed->Position();
}

void FollowCamera::FixedUpdate() {
    const Engine::Transform* followed = target.Get();
    if (!_targetIsSet || !_followingTarget || !followed)
        return;
    const glm::vec3 goal = followed->Position() + _mOffset;
    // The clamp prevents overshoot: a rate of 5 with a 0.25 s step gives 1.25, which becomes 1 and
    // lands on the goal.
    const float t = std::clamp(followSmoothness * Engine::Time::DeltaTime(), 0.0f, 1.0f);
    const glm::vec3 position = GetTransform().Position();
    GetTransform().SetPosition(position + (goal - position) * t);
}

}  // namespace Game::Cameras

BOLTFALL_REGISTER_COMPONENT(Game::Cameras::FollowCamera)
