#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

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
    // Out of line: the members hold library types that are only complete in the .cpp file.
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
    bool IsSimulated() const { return _native != nullptr; }
    /// Whether the body moves as one with other bodies it is rigidly welded to (see
    /// ConfigurableJoint::SetRigidWeld); its velocity, impulses and sleep are then the cluster's.
    bool IsInCluster() const;

    static void Describe(FieldList<RigidBody>& fields);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Collider;

    // The world this body is registered with, its pending work built (nullptr when unregistered).
    PhysicsWorld* BuiltWorld() const;
    void PropertiesChanged();

    float _mass = 1.0f;
    glm::vec3 _inertiaTensor{0.0f};
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _useGravity = true;
    bool _isKinematic = false;

    // Simulation state, managed by the physics world.
    PhysicsWorld* _world = nullptr;
    bool _dirty = false;
    std::unique_ptr<btRigidBody> _native;
    std::unique_ptr<btCompoundShape> _compound;
    std::unique_ptr<btCollisionShape> _emptyShape;
    std::vector<Collider*> _shapeColliders;  // the colliders in the shape, in child order
    glm::vec3 _syncedPosition{0.0f};
    glm::quat _syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _writtenPosition{0.0f};  // the body's pose when last written to the transform
    glm::quat _writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _velocityBeforeSubstep{0.0f};
    glm::vec3 _angularVelocityBeforeSubstep{0.0f};
    CollisionLink _link;
    // Welded clusters: the cluster this body moves with, and where the body sits in its frame.
    PhysicsCluster* _cluster = nullptr;
    glm::vec3 _clusterOffsetPosition{0.0f};
    glm::quat _clusterOffsetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int _welds = 0;              // rigid welds built with this body at either end
    bool _clusterDirty = false;  // its cluster is to be formed again before the next step or query
    int _clusterNode = -1;       // scratch of the cluster pass
    // Impulses on a cluster member wait for the next step: a weld broken before it (a bomb
    // breaking a connector and pushing the parts it held) leaves each piece its own push.
    glm::vec3 _pendingImpulse{0.0f};
    glm::vec3 _pendingAngularImpulse{0.0f};
    bool _hasPendingImpulse = false;
};

}  // namespace Engine
