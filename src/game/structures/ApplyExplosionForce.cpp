/*
 * Turns an explosion's centre and radius into a single impulse on the object's rigid body, looked
 * up on each call.
 */
#include "game/structures/ApplyExplosionForce.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Structures {

void ApplyExplosionForce::InitForce(glm::vec3 center, float radius) {
    _body = Engine::Ref<Engine::RigidBody>(Owner().GetComponent<Engine::RigidBody>());
    Engine::RigidBody* body = _body.Get();
    if (!body)
        return;
    const glm::vec3 offset = GetTransform().Position() - center;
    const float distance = glm::length(offset);
    const glm::vec3 direction = distance > 0.00001f ? offset / distance : glm::vec3(0.0f);
    // With radius 4 and distance 1 this is (4 - 1) / 4 = 0.75, an impulse of 18.75. The minimum
    // stops it from going negative, a pull, beyond the radius.
    const float falloff = radius > 0.0f ? (radius - std::min(distance, radius)) / radius : 0.0f;
    body->AddImpulse(direction * falloff * MaxImpulse);
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::ApplyExplosionForce)
