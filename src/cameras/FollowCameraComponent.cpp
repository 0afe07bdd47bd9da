/*
 * Places a camera to the side of the line between two actors and turns it towards a point on that
 * line. Update recomputes the whole pose from the actors' current positions, without smoothing,
 * and leaves it untouched while disabled or when either actor is missing.
 */
#include "cameras/FollowCameraComponent.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace Game::Cameras {
namespace {

constexpr glm::vec3 WorldUp{0.0f, 1.0f, 0.0f};

// Returns zero for a near-zero vector instead of dividing by its length, which lets callers test
// for that case.
glm::vec3 NormalizedOrZero(const glm::vec3& value) {
    const float length = glm::length(value);
    return length <= FollowCameraComponent::ZeroLength ? glm::vec3(0.0f) : value / length;
}

}  // namespace

void FollowCameraComponent::Describe(Engine::FieldList<FollowCameraComponent>& fields) {
    fields.Field("actorA", &FollowCameraComponent::actorA)
        .Field("actorB", &FollowCameraComponent::actorB)
        .Field("camHeight", &FollowCameraComponent::camHeight)
        .Field("camDist", &FollowCameraComponent::camDist);
}

void FollowCameraComponent::Update() {
    if (!_isEnabled)
        return;
    const Engine::Transform* first = actorA.Get();
    const Engine::Transform* second = actorB.Get();
    if (!first || !second)
        return;
    const glm::vec3 a = first->Position();
    const glm::vec3 b = second->Position();
    const float alpha = std::clamp(_targetLookAlpha, 0.0f, 1.0f);
    const glm::vec3 n = NormalizedOrZero(b - a);
    // Alpha 0 looks at actor A and 1 at actor B; 0.25 between x = 0 and x = 4 gives x = 1.
    const glm::vec3 look = a + (b - a) * alpha;
    // For n = (1, 0, 0) this is (0, 0, 1). It shrinks as the line tilts and vanishes when the
    // actors coincide or stand vertically above each other.
    const glm::vec3 side = glm::cross(n, WorldUp);
    const glm::vec3 position = WorldUp * camHeight - side * camDist;
    const glm::vec3 forward = NormalizedOrZero(look - position);
    Engine::Transform& self = GetTransform();
    self.SetPosition(position);
    // A camera sitting on the point it should look at keeps its rotation.
    if (forward != glm::vec3(0.0f))
        self.LookAt(position + forward, WorldUp);
}

}  // namespace Game::Cameras

BOLTFALL_REGISTER_COMPONENT(Game::Cameras::FollowCameraComponent)
