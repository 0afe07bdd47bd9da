#pragma once

#include "engine/scene/ContentChecker.h"

namespace Game::Structures {

/// Structure faults that a content file's format cannot express, run by the content checker on
/// every scene and prefab once it has loaded cleanly. Both ask the loaded file's physics the same
/// box question a connector asks when it starts, so they see what the connector will see.
class StructureContentChecks {
public:
    /// Name of the check that flags screw connectors whose search box holds no part.
    static constexpr const char* ScrewConnectorReachName = "screw connectors reach parts";
    /// Name of the check that flags body-less part and ground colliders within a connector's reach.
    static constexpr const char* ColliderBodyName = "colliders within a connector's reach have bodies";

    /// Reports every active screw connector whose search box holds no collider on the part layer:
    /// it would join nothing (or only the ground) and count as detached from the first recount.
    /// The root of a prefab file is a piece meant to be placed elsewhere and is not checked.
    static void CheckScrewConnectorsReachParts(const Engine::CheckedFile& file);
    /// Reports every part or ground collider inside some connector's search box whose own object
    /// carries no rigid body: the connector would skip it. Each collider is reported once, naming
    /// the first connector that reaches it.
    static void CheckCollidersWithinReachHaveBodies(const Engine::CheckedFile& file);
};

}  // namespace Game::Structures
