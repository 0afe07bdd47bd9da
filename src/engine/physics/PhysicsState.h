#pragma once

// What the physics world keeps for every component it simulates: the Bullet objects it built and
// the bookkeeping of building, stepping and clustering them. Components hold a PhysicsHandle to
// their entry and plain settings; only the physics world's own files include this.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsHandle.h"

namespace Engine {

class Collider;
class ConfigurableJoint;
class Joint;
class RigidBody;
struct PhysicsCluster;

/// What a Bullet collision object stands for: a rigid body (whose shape holds the non-trigger
/// colliders of its object), one collider of its own (static, or a trigger), or a cluster of
/// welded bodies (whose shape holds the colliders of all of them).
struct CollisionLink {
    RigidBody* body = nullptr;
    Collider* collider = nullptr;
    PhysicsCluster* cluster = nullptr;
};

struct BodyState {
    bool dirty = false;
    std::unique_ptr<btRigidBody> native;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btCollisionShape> emptyShape;
    std::vector<Collider*> shapeColliders;  // the colliders in the shape, in child order
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 writtenPosition{0.0f};  // the body's pose when last written to the transform
    glm::quat writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocityBeforeSubstep{0.0f};
    glm::vec3 angularVelocityBeforeSubstep{0.0f};
    CollisionLink link;
    // Welded clusters: the cluster this body moves with, and where the body sits in its frame.
    PhysicsCluster* cluster = nullptr;
    glm::vec3 clusterOffsetPosition{0.0f};
    glm::quat clusterOffsetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    int welds = 0;              // rigid welds built with this body at either end
    bool clusterDirty = false;  // its cluster is to be formed again before the next step or query
    int clusterNode = -1;       // scratch of the cluster pass
    // Impulses on a cluster member wait for the next step: a weld broken before it (a bomb
    // breaking a connector and pushing the parts it held) leaves each piece its own push.
    glm::vec3 pendingImpulse{0.0f};
    glm::vec3 pendingAngularImpulse{0.0f};
    bool hasPendingImpulse = false;
};

struct ColliderState {
    bool dirty = false;
    std::unique_ptr<btCollisionShape> shape;
    glm::vec3 builtScale{1.0f};
    glm::vec3 builtOffset{0.0f};
    // Own collision object when static or a trigger; nullptr while the collider is part of a body.
    std::unique_ptr<btCollisionObject> object;
    RigidBody* followedBody = nullptr;  // a trigger riding on a body
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    CollisionLink link;
};

struct JointState {
    bool dirty = false;
    bool reanchor = true;
    bool built = false;
    bool broken = false;
    bool warnedNoBody = false;
    int overloadedSubsteps = 0;
    float currentForce = 0.0f;
    float currentTorque = 0.0f;
    ConfigurableJoint* configurable = nullptr;  // the joint as one, if it is one
    // Configurable joints.
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    std::unique_ptr<btJointFeedback> feedback = std::make_unique<btJointFeedback>();
    glm::vec3 builtAnchor{0.0f};  // anchor in the own body's frame, scaled (m)
    bool welded = false;          // held as a rigid weld inside a cluster, no constraint
    // Frame B in the connected body's own frame (or in world space without one), kept so a joint
    // rebuilt because its bodies joined or left a cluster holds where it held before.
    glm::vec3 frameBPosition{0.0f};
    glm::quat frameBRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasFrameB = false;
    bool keepFrames = false;  // the next build reuses frame B
    // The bodies at the two ends of a rigid weld (the connected one nullptr for the world).
    RigidBody* weldOwn = nullptr;
    RigidBody* weldConnected = nullptr;
};

}  // namespace Engine
