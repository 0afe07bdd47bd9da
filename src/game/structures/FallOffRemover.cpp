/*
 * Scans the bodies of the world every frame and destroys the objects that have fallen too low. If
 * such an object carries a connector that is still connected, a flag carries the news into the
 * next Update, which publishes ConnectorDetached to trigger a recount.
 */
#include "game/structures/FallOffRemover.h"

#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/structures/Connector.h"

namespace Game::Structures {

using CoreTemplate::Scripts::StructureEventBus;
using CoreTemplate::Scripts::StructureEventType;

void FallOffRemover::Describe(Engine::FieldList<FallOffRemover>& fields) {
    fields.Field("minHeight", &FallOffRemover::minHeight);
}

void FallOffRemover::Update() {
    // Handled before the scan, so a flag set further down waits one frame; several connectors lost
    // in one frame share a single event.
    if (_recountPending) {
        // The connectors destroyed last frame are gone now: a recount counts them as detached.
        _recountPending = false;
        StructureEventBus::Publish(StructureEventType::ConnectorDetached);
    }
    Engine::World& world = GetWorld();
    for (Engine::RigidBody* body : world.FindAll<Engine::RigidBody>()) {
        Engine::SceneObject& object = body->Owner();
        if (body->IsKinematic() || object.PendingDestroy() || body->Position().y >= minHeight)
            continue;
        for (const Connector* connector :
             object.GetComponentsInChildren<Connector>(Engine::Include::Inactive)) {
            // A connector that is not connected already counts as detached, so losing it changes
            // no total.
            if (connector->IsConnected())
                _recountPending = true;
        }
        world.Destroy(object);
        ++_removedCount;
    }
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_COMPONENT(Game::Structures::FallOffRemover)
