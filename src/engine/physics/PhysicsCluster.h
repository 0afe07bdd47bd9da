#pragma once

// The bookkeeping of one welded cluster; only the physics layer's own files include this.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>

#include "engine/physics/PhysicsState.h"

namespace Engine {

class RigidBody;

/// Bodies welded rigidly together, simulated as one Bullet body whose compound shape holds the
/// colliders of every member. The body's frame is the cluster's centre of mass and principal axes.
struct PhysicsCluster {
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btCollisionShape> emptyShape;  // the one child of a cluster without colliders
    std::vector<RigidBody*> members;               // in the order the bodies registered
    std::vector<Collider*> children;               // the collider of each child of `shape`
    /// Welded to a kinematic body or to the world: the cluster is kinematic and only moves with
    /// its anchor.
    bool grounded = false;
    RigidBody* anchor = nullptr;  // the kinematic body it follows (nullptr: the world)
    btTransform inAnchor = btTransform::getIdentity();
    std::uint32_t layers = 0;  // the members' layers, as a mask
    bool moved = false;        // its pose changed outside a step; members' transforms are due
    glm::vec3 velocityBeforeSubstep{0.0f};
    glm::vec3 angularVelocityBeforeSubstep{0.0f};
    CollisionLink link;
};

}  // namespace Engine
