#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace Engine {

template <typename Owner>
class FieldList;

class PhysicsWorld;
class RigidBody;
class Collider;
struct PhysicsCluster;

/// What a Bullet collision object stands for: a rigid body (whose shape holds the non-trigger
/// colliders of its object), one collider of its own (static, or a trigger), or a cluster of
/// welded bodies (whose shape holds the colliders of all of them).
struct CollisionLink {
    RigidBody* body = nullptr;
    Collider* collider = nullptr;
    PhysicsCluster* cluster = nullptr;
};

/// Base of the collision shapes. A collider on an object with a RigidBody is part of that body
/// (unless it is a trigger); a collider on an object without one is static. The object's tag and
/// layer are what queries and contact callbacks see. The object's scale applies to the shape.
class Collider : public Component {
public:
    // Out of line: the members hold library types that are only complete in the .cpp file.
    Collider();
    ~Collider() override;

    /// A trigger reports OnTriggerEnter and is found by queries, but nothing bounces off it.
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    /// The rigid body this collider moves with (on the same object and simulated), or nullptr.
    RigidBody* AttachedRigidBody() const;

    template <typename T>
    static void Describe(FieldList<T>& fields) {
        fields.Field("isTrigger", &Collider::_isTrigger);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// The shape at `scale` (the object's lossy scale), centred on the shape's own origin.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    /// Offset of the shape's origin from the object's origin, in the object's unscaled local axes (m).
    virtual glm::vec3 ShapeOffset(const glm::vec3& /*scale*/) const { return glm::vec3(0.0f); }
    /// Setters call this so the simulation picks the new shape up before the next step or query.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool _isTrigger = false;

    // Simulation state, managed by the physics world.
    PhysicsWorld* _world = nullptr;
    bool _dirty = false;
    std::unique_ptr<btCollisionShape> _shape;
    glm::vec3 _builtScale{1.0f};
    glm::vec3 _builtOffset{0.0f};
    // Own collision object when static or a trigger; nullptr while the collider is part of a body.
    std::unique_ptr<btCollisionObject> _object;
    RigidBody* _followedBody = nullptr;  // a trigger riding on a body
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    CollisionLink _link;
};

}  // namespace Engine
