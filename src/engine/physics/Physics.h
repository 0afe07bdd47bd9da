#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ProjectSettings.h"

namespace Engine {

class Collider;
class RigidBody;
class SceneObject;

/// Whether a query sees trigger colliders.
enum class QueryTriggerInteraction : std::int32_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// The nearest hit of a ray cast. Pointers are valid until the end of the frame.
struct RaycastHit {
    /// The collider hit.
    Collider* collider = nullptr;
    /// The object carrying it.
    SceneObject* object = nullptr;
    /// Its rigid body, or nullptr for a static collider.
    RigidBody* rigidBody = nullptr;
    /// Where the ray met the surface, world space (m).
    glm::vec3 point{0.0f};
    /// Surface normal at `point`, world space.
    glm::vec3 normal{0.0f};
    /// Distance from the ray's origin to `point` (m).
    float distance = 0.0f;
};

/// Queries against the current world's physics. Colliders are seen where the last physics step
/// or the last synchronisation left them; colliders created since (this frame included) are seen
/// where their transforms are. Results come in creation order of the colliders.
class Physics {
public:
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// Casts a ray from `origin` along `direction` (any length) up to `maxDistance` (m) and reports
    /// the nearest collider on a layer of `mask`. Triggers are hit unless told otherwise. A ray that
    /// starts inside a collider does not hit that collider.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, LayerMask mask = LayerMask::DefaultRaycast(),
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders on layers of `mask` that overlap the box at `center` with `halfExtents` (m),
    /// turned by `orientation`. Touching without overlap does not count.
    static std::vector<Collider*> OverlapBox(
        const glm::vec3& center, const glm::vec3& halfExtents,
        const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), LayerMask mask = LayerMask::All(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// The colliders on layers of `mask` that overlap the sphere at `center` with `radius` (m).
    static std::vector<Collider*> OverlapSphere(
        const glm::vec3& center, float radius, LayerMask mask = LayerMask::All(),
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Makes queries see transforms moved by code since the last physics step.
    static void SyncTransforms();

    /// World gravity (m/s²); (0, -9.81, 0) by default.
    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& gravity);
    /// Whether triggers are hit when a query says UseGlobal (default true).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
};

}  // namespace Engine
