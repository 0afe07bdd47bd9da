#include "game/actors/Cat.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Actors {

void Cat::Describe(Engine::FieldList<Cat>& fields) {
    fields.Field("animator", &Cat::animator);
}

void Cat::Start() {
    // Starting from the current position keeps the first Update from counting the distance from
    // the origin as movement.
    lastPosition = GetTransform().Position();
}

void Cat::Update() {
    const glm::vec3 position = GetTransform().Position();
    const float moved = glm::distance(lastPosition, position);
    // A 0.025 s frame closes a fifth of the gap; the clamp stops frames over 0.125 s from
    // overshooting.
    targetSpeed += (moved - targetSpeed) * std::clamp(Smoothing * Engine::Time::DeltaTime(), 0.0f, 1.0f);
    if (Engine::Animator* driven = animator.Get())
        driven->SetFloat(WalkSpeedParam, targetSpeed * WalkSpeedScale);
    lastPosition = position;
}

}  // namespace Game::Actors

BOLTFALL_REGISTER_COMPONENT(Game::Actors::Cat)
