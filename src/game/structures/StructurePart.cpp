/*
 * Turns contacts of a part into a bus event, a sound and a visual effect, and passes explosions on
 * to a newly added ApplyExplosionForce. Contacts count only if the other object carries the part
 * or ground tag.
 */
#include "game/structures/StructurePart.h"

#include <cmath>

#include <glm/glm.hpp>

#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collision.h"
#include "game/effects/ImpactEffects.h"
#include "game/structures/ApplyExplosionForce.h"
#include "services/GameSounds.h"

namespace Game::Structures {

using CoreTemplate::Scripts::StructureEventBus;
using CoreTemplate::Scripts::StructureEventType;

void StructurePart::Awake() {
    _body = Engine::Ref<Engine::RigidBody>(Owner().GetComponent<Engine::RigidBody>());
}

void StructurePart::Explode(glm::vec3 center, float radius) {
    Owner().AddComponent<ApplyExplosionForce>().InitForce(center, radius);
}

void StructurePart::OnCollisionEnter(const Engine::Collision& collision) {
    if (!collision.object)
        return;
    if (collision.object->CompareTag(_structurePartTag) || collision.object->CompareTag(_groundTag)) {
        StructureEventBus::Publish(StructureEventType::StructurePartCollided);
        // Only the speed along the contact normal counts: a relative velocity of (3, -4, 0)
        // against the normal (0, 1, 0) gives 4, and the sideways 3 is ignored. The absolute value
        // makes the normal's sign irrelevant.
        const float normalSpeed = std::abs(glm::dot(collision.relativeVelocity, collision.normal));
        Game::Services::GameSounds::PartImpact(normalSpeed);
        Game::Effects::ImpactEffects::PartImpact(collision.point, normalSpeed);
    }
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::StructurePart)
