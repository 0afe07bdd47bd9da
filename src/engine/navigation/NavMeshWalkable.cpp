/*
 * Registers the marker component and describes its single field to the type registry.
 */
#include "engine/navigation/NavMeshWalkable.h"

#include "engine/core/TypeRegistry.h"

namespace Engine {

BOLTFALL_REGISTER_COMPONENT(Engine::NavMeshWalkable)

void NavMeshWalkable::Describe(FieldList<NavMeshWalkable>& fields) {
    fields.Field("walkable", &NavMeshWalkable::walkable);
}

}  // namespace Engine
