#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ContactTracker.h"

namespace Engine {

class Collider;
class Joint;
class RigidBody;
class SceneObject;

/// What the physics world goes on from, taken by PhysicsWorld::Capture and put back by
/// PhysicsWorld::Restore: every rigid body, collider and joint component of the world (enabled or
/// not) with the motion of each body, the frames each joint holds, and which colliders touch.
/// Plain data; the entries are in the world's registration order, so a restore builds the
/// simulation again in the same order whatever happened in between.
struct PhysicsSnapshot {
    struct Body {
        Ref<RigidBody> body;
        bool enabled = true;
        bool kinematic = false;
        // Its transform's local placement (relative to its parent, m).
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 velocity{0.0f};         // of the body's own point (m/s)
        glm::vec3 angularVelocity{0.0f};  // rad/s
        // The Bullet body that carries it (its own or its cluster's): activation state and the
        // seconds it has been at rest, so that it falls asleep when it would have.
        int activationState = 0;
        float deactivationTime = 0.0f;
        bool registered = false;  // in the simulation when captured
    };
    struct ColliderEntry {
        Ref<Collider> collider;
        bool enabled = true;
        bool registered = false;
    };
    struct JointEntry {
        Ref<Joint> joint;
        std::uint64_t instanceId = 0;  // the joint captured, told apart from one made again
        Ref<SceneObject> owner;
        Ref<RigidBody> connectedBody;
        bool namedConnectedBody = false;
        bool enabled = true;
        bool configurable = false;
        ConfigurableJoint::Settings settings;  // configurable joints only
        // Where the joint holds on its connected body (in that body's frame, or the world's).
        glm::vec3 frameBPosition{0.0f};
        glm::quat frameBRotation{1.0f, 0.0f, 0.0f, 0.0f};
        bool hasFrameB = false;
        bool registered = false;
    };

    std::vector<Body> bodies;
    std::vector<ColliderEntry> colliders;
    std::vector<JointEntry> joints;
    ContactTracker::Memory contacts;
    std::int64_t substeps = 0;
};

/// A joint that a restore made again in place of one that had been destroyed since the capture.
struct RestoredJoint {
    std::uint64_t originalInstanceId = 0;
    Ref<ConfigurableJoint> joint;
};

}  // namespace Engine
