#pragma once

#include <glm/glm.hpp>

namespace Engine {

class Collider;
class RigidBody;
class SceneObject;

/// What a component hears in OnCollisionEnter: the other side of a new contact. The pointers are
/// valid for the duration of the callback only.
struct Collision {
    /// The other collider of the pair.
    Collider* collider = nullptr;
    /// The object that carries the other collider (its tag and layer tell what was hit).
    SceneObject* object = nullptr;
    /// The other collider's rigid body, or nullptr for a static collider.
    RigidBody* rigidBody = nullptr;
    /// Deepest contact point of the pair, world space (m).
    glm::vec3 point{0.0f};
    /// Contact normal at `point`, world space, pointing from the other collider towards this one.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// Velocity of the other side minus this side at the contact point, just before the contact (m/s).
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace Engine
