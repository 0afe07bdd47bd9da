#include "game/autoplay/DropStrategy.h"

#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "game/scenarios/DroppedSubject.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace Game::Autoplay {

namespace {

// Horizontal distance from `at` to the nearest right target (m); infinite without one.
float DistanceToRightTarget(const glm::vec3& at) {
    float nearest = std::numeric_limits<float>::infinity();
    Engine::World::Current().VisitObjects(
        Engine::Include::ActiveOnly, [&](const Engine::SceneObject& object) {
            if (object.CompareTag(Game::Scenarios::DroppedSubject::RightTargetTag)) {
                const glm::vec3 target = object.GetTransform().Position();
                nearest = std::min(nearest, glm::length(glm::vec2(target.x - at.x, target.z - at.z)));
            }
            return true;
        });
    return nearest;
}

}  // namespace

float DropStrategy::Rank(const Game::Structures::Connector& connector, float cameraDepth) {
    const float own = DistanceToRightTarget(connector.GetTransform().Position());
    if (own == std::numeric_limits<float>::infinity())
        return cameraDepth;
    // Only the connected connector nearest to the target is taken; the others wait their turn,
    // even when they are the only ones in reach (the camera turns until that one is).
    if (const Game::Structures::Structure* structure = Game::Structures::Structure::Existing()) {
        for (const Engine::Ref<Game::Structures::Connector>& ref : structure->Connectors()) {
            const Game::Structures::Connector* other = ref.Get();
            if (other && other != &connector && other->IsConnected() && other->Owner().ActiveInHierarchy() &&
                DistanceToRightTarget(other->GetTransform().Position()) < own)
                return std::numeric_limits<float>::infinity();
        }
    }
    return own;
}

bool DropStrategy::ShouldWatch(float sinceProgress) {
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!structure || structure->ConnectorsDestroyedCount == 0 || sinceProgress >= WatchSeconds)
        return false;
    const auto* subject = Engine::World::Current().FindFirst<Game::Scenarios::DroppedSubject>();
    return subject && subject->IsChecking();
}

}  // namespace Game::Autoplay
