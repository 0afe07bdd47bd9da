/*
 * Forwards each static physics call to the PhysicsWorld system of whichever World is current,
 * keeping no state here, so results and settings belong to that world.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {
// Looked up anew on every call rather than cached, so a change of current world takes effect with
// the next query.
PhysicsWorld& Current() {
    return World::Current().GetSystem<PhysicsWorld>();
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask, QueryTriggerInteraction triggers) {
    return Current().Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, LayerMask mask,
                                           QueryTriggerInteraction triggers) {
    return Current().OverlapBox(center, halfExtents, orientation, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                              QueryTriggerInteraction triggers) {
    return Current().OverlapSphere(center, radius, mask, triggers);
}

void Physics::SyncTransforms() {
    // Pending builds run before and after the transform sweep: the sweep only marks a collider
    // whose world scale changed as dirty, and the second build gives it its new shape.
    Current().SyncTransforms();
}

glm::vec3 Physics::Gravity() {
    return Current().Gravity();
}

void Physics::SetGravity(const glm::vec3& gravity) {
    Current().SetGravity(gravity);
}

bool Physics::QueriesHitTriggers() {
    return Current().QueriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    Current().SetQueriesHitTriggers(hit);
}

}  // namespace Engine
