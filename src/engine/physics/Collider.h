#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsHandle.h"

class btCollisionShape;

namespace Engine {

template <typename Owner>
class FieldList;

class PhysicsWorld;
class RigidBody;

/// Base of the collision shapes. A collider on an object with a RigidBody is part of that body
/// (unless it is a trigger); a collider on an object without one is static. The object's tag and
/// layer are what queries and contact callbacks see. The object's scale applies to the shape.
class Collider : public Component {
public:
    // Out of line: leaving the physics world on destruction needs the world's definition.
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

    /// The shape at `scale` (the object's lossy scale), centred on the shape's own origin; the
    /// physics world builds and owns it.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    /// Offset of the shape's origin from the object's origin, in the object's unscaled local axes (m).
    virtual glm::vec3 ShapeOffset(const glm::vec3& /*scale*/) const { return glm::vec3(0.0f); }
    /// Its entry in the physics world (for the physics world).
    const PhysicsHandle& PhysicsEntry() const { return _physics; }

protected:
    void OnEnable() override;
    void OnDisable() override;

    /// Setters call this so the simulation picks the new shape up before the next step or query.
    void ShapeChanged();

private:
    bool _isTrigger = false;
    PhysicsHandle _physics;  // its entry in the physics world, once registered
};

}  // namespace Engine
