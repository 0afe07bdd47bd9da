#pragma once

#include "engine/core/Component.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// Marks the colliders of its object and of everything under it for the NavMeshSurface bake,
/// whatever their layer: `walkable` true bakes them even on a layer the surface leaves out or on a
/// dynamic body (a platform part that holds still); false leaves them out of the bake (a character
/// standing on the floor must not make its own island).
class NavMeshWalkable : public Component {
public:
    /// Whether the marked colliders are baked (true) or left out (false).
    bool walkable = true;

    static void Describe(FieldList<NavMeshWalkable>& fields);
};

}  // namespace Engine
