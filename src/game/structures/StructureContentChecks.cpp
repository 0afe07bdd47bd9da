/*
 * Finds connectors and colliders in a loaded content file that would not join as intended. Both
 * checks go through CollidersInReach, which repeats the connector's start-up query, and then judge
 * the result: the first looks for a collider on the part layer, the second for colliders without a
 * rigid body. Findings go to the file's Report.
 */
#include "game/structures/StructureContentChecks.h"

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/structures/Connector.h"
#include "game/structures/ConnectorBase.h"

namespace Game::Structures {
namespace {

// The colliders the connector's start-up query will return, in the same order.
std::vector<Engine::Collider*> CollidersInReach(const Engine::CheckedFile& file,
                                                const ConnectorBase& connector) {
    // Position, half extent, identity rotation and layer mask must stay in step with
    // ConnectorBase::CheckForCloseParts. If only one side changed, the checks would judge a
    // different box from the one the connector searches at run time. The box stays aligned to the
    // world axes even when the connector is rotated.
    auto& physics = file.GetWorld().GetSystem<Engine::PhysicsWorld>();
    return physics.OverlapBox(connector.GetTransform().Position(), glm::vec3(ConnectorBase::SearchHalfExtent),
                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f), ConnectorBase::SearchMask(),
                              Engine::QueryTriggerInteraction::UseGlobal);
}

bool IsRootOfPrefab(const Engine::CheckedFile& file, const Engine::SceneObject& object) {
    // A root object in a scene file is still checked, since only prefab files qualify here.
    return file.IsPrefab() && object.Parent() == nullptr;
}

}  // namespace

void StructureContentChecks::CheckScrewConnectorsReachParts(const Engine::CheckedFile& file) {
    const std::int32_t partLayer = Engine::ProjectSettings::NameToLayer(ConnectorBase::PartLayer());
    // StaticConnector derives from ConnectorBase and not from Connector, so this check leaves it
    // out.
    for (Connector* connector : file.GetWorld().FindAll<Connector>(Engine::Include::ActiveOnly)) {
        if (IsRootOfPrefab(file, connector->Owner()))
            continue;
        const std::vector<Engine::Collider*> found = CollidersInReach(file, *connector);
        const bool reachesPart = std::any_of(
            found.begin(), found.end(),
            [&](const Engine::Collider* collider) { return collider->Owner().Layer() == partLayer; });
        if (reachesPart)
            continue;
        // Twice the half extent of 1.0 gives "2" in the message; the cast drops fractions, so a
        // half extent of 1.25 would also print 2.
        const std::string extent = std::to_string(static_cast<int>(2.0f * ConnectorBase::SearchHalfExtent));
        file.Report(connector->Owner(), connector->TypeName(),
                    found.empty() ? "screw connector's " + extent +
                                        "-unit search box reaches no part: it joins nothing and "
                                        "counts as detached from the start"
                                  : "screw connector's " + extent +
                                        "-unit search box reaches only the ground: it holds no part");
    }
}

void StructureContentChecks::CheckCollidersWithinReachHaveBodies(const Engine::CheckedFile& file) {
    // Declared outside the connector loop because search boxes may overlap: a collider found by
    // two connectors is matched here by its address the second time and skipped.
    std::vector<const Engine::Collider*> reported;
    for (ConnectorBase* connector : file.GetWorld().FindAll<ConnectorBase>(Engine::Include::ActiveOnly)) {
        for (Engine::Collider* collider : CollidersInReach(file, *connector)) {
            // The same lookup on the collider's object decides in CheckForCloseParts whether the
            // connector skips it.
            if (collider->Owner().GetComponent<Engine::RigidBody>())
                continue;
            if (std::find(reported.begin(), reported.end(), collider) != reported.end())
                continue;
            reported.push_back(collider);
            file.Report(collider->Owner(), collider->TypeName(),
                        "collider on layer '" +
                            Engine::ProjectSettings::LayerToName(collider->Owner().Layer()) +
                            "' lies within reach of connector '" + connector->Owner().Path() +
                            "' but its object has no rigid body: the connector skips it");
        }
    }
}

}  // namespace Game::Structures

BOLTFALL_REGISTER_CONTENT_CHECK(Game::Structures::StructureContentChecks::ScrewConnectorReachName,
                                Game::Structures::StructureContentChecks::CheckScrewConnectorsReachParts)
BOLTFALL_REGISTER_CONTENT_CHECK(Game::Structures::StructureContentChecks::ColliderBodyName,
                                Game::Structures::StructureContentChecks::CheckCollidersWithinReachHaveBodies)
