#include "autoplay/DropStrategy.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/scenarios/DroppedSubject.h"
#include "game/structures/Connector.h"
#include "game/structures/ConnectorBase.h"
#include "game/structures/Structure.h"

namespace Game::Autoplay {

namespace {

using Game::Scenarios::DroppedSubject;
using Game::Structures::Connector;

constexpr float Infinite = std::numeric_limits<float>::infinity();

// Horizontal distance from `at` to the nearest right target (m); infinite without one.
float DistanceToRightTarget(const glm::vec3& at) {
    float nearest = Infinite;
    Engine::World::Current().VisitObjects(
        Engine::Include::ActiveOnly, [&](const Engine::SceneObject& object) {
            if (object.CompareTag(DroppedSubject::RightTargetTag)) {
                const glm::vec3 target = object.GetTransform().Position();
                nearest = std::min(nearest, glm::length(glm::vec2(target.x - at.x, target.z - at.z)));
            }
            return true;
        });
    return nearest;
}

const DroppedSubject* Subject() {
    const auto* subject = Engine::World::Current().FindFirst<DroppedSubject>();
    return subject && subject->IsChecking() ? subject : nullptr;
}

// Half the subject's largest extent (m): its radius for a ball.
float SubjectRadius(const DroppedSubject& subject) {
    const glm::vec3 scale = glm::abs(subject.Owner().GetTransform().LossyScale());
    return 0.5f * std::max({scale.x, scale.y, scale.z});
}

Engine::LayerMask PartMask() {
    return Engine::LayerMask::FromNames({Game::Structures::ConnectorBase::PartLayer()});
}

// Whether the first thing straight below the subject, past the pieces of the structure, is a
// right target.
bool RightTargetBelow(const DroppedSubject& subject) {
    const glm::vec3 centre = subject.Owner().GetTransform().Position();
    const Engine::LayerMask mask{Engine::LayerMask::DefaultRaycast().bits & ~PartMask().bits};
    Engine::RaycastHit hit;
    // The ray starts inside the subject, which it therefore does not report.
    if (!Engine::Physics::Raycast(centre, {0.0f, -1.0f, 0.0f}, hit, Engine::Physics::Infinity, mask,
                                  Engine::QueryTriggerInteraction::Ignore) ||
        !hit.object)
        return false;
    return hit.object->CompareTag(DroppedSubject::RightTargetTag);
}

// The pieces (bodies that are not stone) the connector holds.
std::vector<const Engine::SceneObject*> Pieces(const Connector& connector) {
    std::vector<const Engine::SceneObject*> pieces;
    for (const Engine::Ref<Engine::RigidBody>& ref : connector.AttachedBodies()) {
        if (const Engine::RigidBody* body = ref.Get(); body && !body->IsKinematic())
            pieces.push_back(&body->Owner());
    }
    return pieces;
}

float RankOf(const Connector& connector, const std::vector<std::string>& lostFirstMoves) {
    const float distance = DistanceToRightTarget(connector.GetTransform().Position());
    float rank = static_cast<float>(DropStrategy::KindOf(connector)) * DropStrategy::KindStep +
                 std::min(distance, DropStrategy::KindStep - 1.0f);
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (structure && structure->ConnectorsDestroyedCount == 0 &&
        std::find(lostFirstMoves.begin(), lostFirstMoves.end(), connector.Owner().Path()) !=
            lostFirstMoves.end())
        rank += DropStrategy::LostStep;
    return rank;
}

}  // namespace

DropStrategy::Kind DropStrategy::KindOf(const Connector& connector) {
    const DroppedSubject* subject = Subject();
    if (!subject)
        return Kind::Other;
    const glm::vec3 centre = subject->Owner().GetTransform().Position();
    const float radius = SubjectRadius(*subject);
    const std::vector<Engine::Collider*> touching = Engine::Physics::OverlapSphere(
        centre, radius + TouchMargin, PartMask(), Engine::QueryTriggerInteraction::Ignore);
    Engine::RaycastHit below;
    const bool onPiece = Engine::Physics::Raycast(centre, {0.0f, -1.0f, 0.0f}, below, radius + TouchMargin,
                                                  PartMask(), Engine::QueryTriggerInteraction::Ignore);
    Kind kind = Kind::Other;
    for (const Engine::SceneObject* piece : Pieces(connector)) {
        const bool touches =
            std::any_of(touching.begin(), touching.end(),
                        [&](const Engine::Collider* collider) { return &collider->Owner() == piece; });
        if (!touches)
            continue;
        if (onPiece && below.object == piece)
            return RightTargetBelow(*subject) ? Kind::Drop : Kind::Risky;
        kind = Kind::Release;
    }
    return kind;
}

float DropStrategy::Rank(const Connector& connector, float cameraDepth,
                         const std::vector<std::string>& lostFirstMoves) {
    if (DistanceToRightTarget(connector.GetTransform().Position()) == Infinite)
        return cameraDepth;
    const float own = RankOf(connector, lostFirstMoves);
    // Only the connected connector that ranks best is taken; the others wait their turn, even when
    // they are the only ones in reach (the camera turns until that one is).
    if (const Game::Structures::Structure* structure = Game::Structures::Structure::Existing()) {
        for (const Engine::Ref<Connector>& ref : structure->Connectors()) {
            const Connector* other = ref.Get();
            if (other && other != &connector && other->IsConnected() && other->Owner().ActiveInHierarchy() &&
                RankOf(*other, lostFirstMoves) < own)
                return Infinite;
        }
    }
    return own;
}

std::string DropStrategy::FirstDetached() {
    if (const Game::Structures::Structure* structure = Game::Structures::Structure::Existing()) {
        for (const Engine::Ref<Connector>& ref : structure->Connectors()) {
            if (const Connector* connector = ref.Get(); connector && !connector->IsConnected())
                return connector->Owner().Path();
        }
    }
    return {};
}

bool DropStrategy::ShouldWatch(float sinceProgress) {
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    if (!structure || structure->ConnectorsDestroyedCount == 0 || sinceProgress >= WatchSeconds)
        return false;
    return Subject() != nullptr;
}

}  // namespace Game::Autoplay
