#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsHandle.h"

namespace Engine {

template <typename Owner>
class FieldList;

class PhysicsWorld;

/// A simulated body. Its shape is made of the non-trigger colliders on the same object; its
/// centre of mass is the object's origin. A dynamic body drives its object's transform after
/// every physics step; a kinematic body follows its transform when code moves it; moving the
/// transform of a dynamic body teleports it (its velocity is kept).
class RigidBody : public Component {
public:
    // Out of line: leaving the physics world on destruction needs the world's definition.
    RigidBody();
    ~RigidBody() override;

    /// Mass (kg); values below 1e-7 count as 1e-7.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// Principal moments of inertia in local axes (kg·m²); all zero means computed from the shape.
    /// Small connector bodies between heavy parts hold much steadier with a raised inertia.
    glm::vec3 InertiaTensor() const { return _inertiaTensor; }
    void SetInertiaTensor(const glm::vec3& inertia);
    /// Linear drag (1/s): speed decays as if by dv/dt = -drag · v.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    /// Angular drag (1/s), the same law for angular velocity.
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);
    /// Whether the world's gravity pulls the body.
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    /// A kinematic body is moved by code only; it pushes dynamic bodies and is not pushed back.
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);

    /// World position of the body (m); the transform's position until the body is simulated.
    glm::vec3 Position() const;
    /// Teleports the body and its transform (m).
    void SetPosition(const glm::vec3& position);
    /// World rotation of the body.
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    /// Linear velocity of the centre of mass, world space (m/s).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    /// Angular velocity, world axes (rad/s).
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& angularVelocity);
    /// An instant change of momentum at the centre of mass (N·s, world space); wakes the body.
    void AddImpulse(const glm::vec3& impulse);
    /// An instant change of angular momentum about world axes (N·m·s); wakes the body.
    void AddAngularImpulse(const glm::vec3& angularImpulse);

    /// Whether the simulation has put the body to sleep (it rests until touched or woken).
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    /// Whether the body is in the simulation now (enabled, on an active object).
    bool IsSimulated() const;
    /// Whether the body moves as one with other bodies it is rigidly welded to (see
    /// ConfigurableJoint::SetRigidWeld); its velocity, impulses and sleep are then the cluster's.
    bool IsInCluster() const;

    static void Describe(FieldList<RigidBody>& fields);

    /// Its entry in the physics world (for the physics world).
    const PhysicsHandle& PhysicsEntry() const { return _physics; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The world this body is registered with, or nullptr.
    PhysicsWorld* BuiltWorld() const;
    void PropertiesChanged();

    float _mass = 1.0f;
    glm::vec3 _inertiaTensor{0.0f};
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;

    PhysicsHandle _physics;  // its entry in the physics world, once registered
};

}  // namespace Engine
