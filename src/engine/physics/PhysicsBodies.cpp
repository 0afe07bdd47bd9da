// Building what the components describe: collider shapes, static and trigger objects, rigid bodies
// and their mass properties; moving them where code put them and writing their poses back.

#include <algorithm>
#include <cmath>
#include <functional>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsCluster.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {

using namespace PhysicsInternals;

// --- Building -------------------------------------------------------------------------------

void PhysicsWorld::EnsureBuilt(RigidBody& body) {
    // A cluster about to split or form must be in place before its members are read or pushed.
    // Welds not built yet decide which cluster the body is in.
    if (S(body).dirty || !_dirtyColliders.empty() || !_clusterDirty.empty() ||
        (_weldMode == WeldMode::Clusters && !_dirtyJoints.empty()))
        BuildPending();
}

void PhysicsWorld::PrepareForQuery() {
    BuildPending();
    if (_sweepNeeded)
        SweepTransforms();
    BuildPending();
}

void PhysicsWorld::SyncTransforms() {
    BuildPending();
    SweepTransforms();
    BuildPending();
}

void PhysicsWorld::BuildPending() {
    // Inside the step the pending work waits: Bullet's lists must not change under the solver.
    if (_stepping)
        return;
    if (_dirtyBodies.empty() && _dirtyColliders.empty() && _dirtyJoints.empty() && _clusterDirty.empty())
        return;
    auto colliders = std::move(_dirtyColliders);
    _dirtyColliders.clear();
    for (Collider* collider : colliders) {
        if (RigidBody* body = SimulatedBodyOn(collider->Owner()))
            MarkDirty(*body);
    }
    auto bodies = std::move(_dirtyBodies);
    _dirtyBodies.clear();

    // Out of the world first, while the old shapes still exist.
    for (RigidBody* body : bodies)
        RemoveBodyFromWorld(*body);
    for (Collider* collider : colliders)
        RemoveStandalone(*collider);
    for (Collider* collider : colliders)
        RebuildColliderShape(*collider);
    for (RigidBody* body : bodies) {
        S(*body).dirty = false;
        RebuildBody(*body);
    }
    for (Collider* collider : colliders) {
        S(*collider).dirty = false;
        if (collider->IsTrigger() || !SimulatedBodyOn(collider->Owner()))
            PlaceStandalone(*collider);
    }

    // Welds first, then the clusters they make, then the constraints against those clusters.
    auto joints = std::move(_dirtyJoints);
    _dirtyJoints.clear();
    std::vector<Joint*> constraints;
    for (Joint* joint : joints) {
        auto* configurable = S(*joint).configurable;
        RigidBody* own = SimulatedBodyOn(joint->Owner());
        if (configurable && own &&
            (S(*configurable).welded || QualifiesAsWeld(*configurable, *own, joint->ConnectedBody()))) {
            S(*joint).dirty = false;
            BuildJoint(*joint);
        } else {
            constraints.push_back(joint);
        }
    }
    if (!_clusterDirty.empty())
        FormClusters();
    // Forming clusters may have queued more constraints to rebuild.
    for (Joint* joint : _dirtyJoints)
        constraints.push_back(joint);
    _dirtyJoints.clear();
    for (Joint* joint : constraints) {
        if (!S(*joint).dirty)
            continue;
        S(*joint).dirty = false;
        BuildJoint(*joint);
    }
}

void PhysicsWorld::RebuildColliderShape(Collider& collider) {
    const glm::vec3 scale = collider.GetTransform().LossyScale();
    S(collider).shape = collider.CreateShape(scale);
    S(collider).builtScale = scale;
    S(collider).builtOffset = collider.ShapeOffset(scale);
}

void PhysicsWorld::PlaceStandalone(Collider& collider) {
    RigidBody* body = SimulatedBodyOn(collider.Owner());
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(S(collider).shape.get());
    object->setUserPointer(&S(collider).link);
    int flags = 0;
    if (collider.IsTrigger())
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const Transform& transform = collider.GetTransform();
    S(collider).syncedPosition = transform.Position();
    S(collider).syncedRotation = transform.Rotation();
    btTransform pose = ToBullet(S(collider).syncedPosition, S(collider).syncedRotation);
    int group = btBroadphaseProxy::StaticFilter;
    int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    if (body && S(*body).native) {
        // A trigger riding on a body follows it every substep and meets static colliders too.
        S(collider).followedBody = body;
        pose = PoseOf(*body);
        object->setIgnoreCollisionCheck(SimBody(*body), true);
        object->setActivationState(DISABLE_DEACTIVATION);
        group = btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::AllFilter;
    } else {
        S(collider).followedBody = nullptr;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    object->setCollisionFlags(flags);
    object->setWorldTransform(pose *
                              btTransform(btQuaternion::getIdentity(), ToBullet(S(collider).builtOffset)));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    _dynamics->addCollisionObject(object.get(), group, mask);
    S(collider).object = std::move(object);
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    if (!S(collider).object)
        return;
    WakeNeighbours(*S(collider).object);
    _dynamics->removeCollisionObject(S(collider).object.get());
    S(collider).object.reset();
    S(collider).followedBody = nullptr;
}

void PhysicsWorld::RebuildBody(RigidBody& body) {
    bool created = false;
    if (!S(body).native) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
        S(body).native = std::make_unique<btRigidBody>(info);
        S(body).native->setUserPointer(&S(body).link);
        created = true;
    }
    btRigidBody& native = *S(body).native;

    S(body).shapeColliders.clear();
    for (Collider* collider : body.Owner().GetComponents<Collider>()) {
        if (Owns(*collider) && !collider->IsTrigger() && S(*collider).shape) {
            S(body).shapeColliders.push_back(collider);
        }
    }
    auto& parts = S(body).shapeColliders;
    if (parts.size() == 1 && S(*parts[0]).builtOffset == glm::vec3(0.0f)) {
        native.setCollisionShape(S(*parts[0]).shape.get());
        S(body).compound.reset();
    } else if (parts.empty()) {
        if (!S(body).emptyShape)
            S(body).emptyShape = std::make_unique<btEmptyShape>();
        native.setCollisionShape(S(body).emptyShape.get());
        S(body).compound.reset();
    } else {
        auto compound = std::make_unique<btCompoundShape>(parts.size() > 8);
        for (Collider* collider : parts) {
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), ToBullet(S(*collider).builtOffset)),
                S(*collider).shape.get());
        }
        native.setCollisionShape(compound.get());
        S(body).compound = std::move(compound);
    }

    if (created) {
        const Transform& transform = body.GetTransform();
        const btTransform pose = ToBullet(transform.Position(), transform.Rotation());
        native.setCenterOfMassTransform(pose);
        S(body).syncedPosition = transform.Position();
        S(body).syncedRotation = transform.Rotation();
        S(body).writtenPosition = ToGlm(pose.getOrigin());
        S(body).writtenRotation = ToGlm(pose.getRotation());
    }
    ApplyBodyProperties(body);
    if (S(body).welds > 0) {
        // Welded: the cluster pass places it (in a cluster, or on its own if no weld holds).
        MarkClusterDirty(body);
        if (!body.IsKinematic())
            return;
    }
    _dynamics->addRigidBody(&native);
    // addRigidBody gives every dynamic body the world's gravity; a body without gravity keeps none.
    if (!body.UseGravity())
        native.setGravity(btVector3(0, 0, 0));
    native.activate(true);
}

void PhysicsWorld::ApplyBodyProperties(RigidBody& body) {
    btRigidBody& native = *S(body).native;
    int collisionFlags = native.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.IsKinematic()) {
        native.setCollisionFlags(collisionFlags | btCollisionObject::CF_KINEMATIC_OBJECT);
        native.setMassProps(0.0f, btVector3(0, 0, 0));
        // A zero mass marks the body static as well; a kinematic one must stay out of that class
        // so that the world derives its velocity from its moves.
        native.setCollisionFlags(native.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
        native.setLinearVelocity(btVector3(0, 0, 0));
        native.setAngularVelocity(btVector3(0, 0, 0));
        // Awake, a kinematic body would wake every body resting on it each substep: it sleeps
        // after every step and wakes when code moves it (see SleepKinematicBodies).
        native.forceActivationState(ACTIVE_TAG);
    } else {
        native.setCollisionFlags(collisionFlags);
        const float mass = std::max(body.Mass(), MinimumMass);
        btVector3 inertia(0, 0, 0);
        const glm::vec3 overrideInertia = body.InertiaTensor();
        if (overrideInertia.x > 0.0f || overrideInertia.y > 0.0f || overrideInertia.z > 0.0f) {
            inertia = ToBullet(glm::max(overrideInertia, glm::vec3(0.0f)));
        } else if (S(body).shapeColliders.empty()) {
            // No shape to go by: the inertia of a unit cube.
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        } else {
            native.getCollisionShape()->calculateLocalInertia(mass, inertia);
        }
        native.setMassProps(mass, inertia);
        if (native.getActivationState() == DISABLE_DEACTIVATION)
            native.forceActivationState(ACTIVE_TAG);
    }
    native.updateInertiaTensor();
    native.setSleepingThresholds(SleepLinearSpeed, SleepAngularSpeed);
    native.setDamping(DampingFor(body.Drag()), DampingFor(body.AngularDrag()));
    const int flags = native.getFlags();
    if (body.UseGravity()) {
        native.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        native.setGravity(ToBullet(_gravity));
    } else {
        native.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        native.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::RemoveBodyFromWorld(RigidBody& body) {
    if (S(body).cluster) {
        // The cluster's shape holds this body's colliders: take it apart while they exist.
        DissolveCluster(*S(body).cluster);
        return;
    }
    if (!S(body).native || !S(body).native->isInWorld())
        return;
    WakeNeighbours(*S(body).native);
    _dynamics->removeRigidBody(S(body).native.get());
}

void PhysicsWorld::WakeNeighbours(btCollisionObject& object) {
    // A sleeping body whose support goes away would float until something touches it.
    const int count = _dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == &object)
            other = manifold->getBody1();
        if (manifold->getBody1() == &object)
            other = manifold->getBody0();
        if (other)
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

void PhysicsWorld::Teleport(RigidBody& body) {
    BuildPending();
    btRigidBody* native = S(body).native.get();
    if (!native)
        return;
    if (S(body).cluster) {
        // The body keeps its place in the cluster, re-formed with the body where it was put.
        MarkClusterDirty(body);
        BuildPending();
        return;
    }
    const Transform& transform = body.GetTransform();
    const btTransform pose = ToBullet(transform.Position(), transform.Rotation());
    native->setCenterOfMassTransform(pose);
    native->activate(true);
    if (native->isInWorld())
        _dynamics->updateSingleAabb(native);
    S(body).syncedPosition = transform.Position();
    S(body).syncedRotation = transform.Rotation();
    S(body).writtenPosition = ToGlm(pose.getOrigin());
    S(body).writtenRotation = ToGlm(pose.getRotation());
    if (body.IsKinematic() && S(body).welds > 0)
        FollowAnchor(body);
}

void PhysicsWorld::SweepTransforms() {
    _sweepNeeded = false;
    for (RigidBody* body : _bodies) {
        BodyState& state = S(*body);
        btRigidBody* native = state.native.get();
        if (!native)
            continue;
        const Transform& transform = body->GetTransform();
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        if (position == state.syncedPosition && rotation == state.syncedRotation)
            continue;
        if (state.cluster) {
            // Moved by code: the cluster is formed again with the body where it was put.
            MarkClusterDirty(*body);
            continue;
        }
        const btTransform pose = ToBullet(position, rotation);
        if (body->IsKinematic()) {
            // The interpolation pose stays behind, so the step derives the kinematic velocity.
            native->setWorldTransform(pose);
        } else {
            native->setCenterOfMassTransform(pose);
        }
        native->activate(true);
        _dynamics->updateSingleAabb(native);
        state.syncedPosition = position;
        state.syncedRotation = rotation;
        state.writtenPosition = ToGlm(pose.getOrigin());
        state.writtenRotation = ToGlm(pose.getRotation());
        if (body->IsKinematic() && state.welds > 0)
            FollowAnchor(*body);
    }
    for (Collider* collider : _colliders) {
        ColliderState& state = S(*collider);
        if (!state.shape)
            continue;
        const Transform& transform = collider->GetTransform();
        if (transform.LossyScale() != state.builtScale) {
            MarkDirty(*collider);
            continue;
        }
        btCollisionObject* object = state.object.get();
        if (!object || state.followedBody)
            continue;
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        if (position == state.syncedPosition && rotation == state.syncedRotation)
            continue;
        WakeNeighbours(*object);
        object->setWorldTransform(ToBullet(position, rotation) *
                                  btTransform(btQuaternion::getIdentity(), ToBullet(state.builtOffset)));
        object->setInterpolationWorldTransform(object->getWorldTransform());
        _dynamics->updateSingleAabb(object);
        state.syncedPosition = position;
        state.syncedRotation = rotation;
    }
}

void PhysicsWorld::WriteBackTransforms() {
    for (RigidBody* body : _bodies) {
        BodyState& state = S(*body);
        const btRigidBody* native = state.native.get();
        if (!native)
            continue;
        if (const PhysicsCluster* cluster = state.cluster) {
            // A sleeping or grounded cluster has not moved unless code moved it.
            if (!cluster->moved && (!cluster->body->isActive() || cluster->body->isStaticOrKinematicObject()))
                continue;
        } else if (native->isStaticOrKinematicObject()) {
            continue;
        }
        const btTransform pose = PoseOf(*body);
        const glm::vec3 position = ToGlm(pose.getOrigin());
        const glm::quat rotation = ToGlm(pose.getRotation());
        if (position == state.writtenPosition && rotation == state.writtenRotation)
            continue;
        Transform& transform = body->GetTransform();
        transform.SetPositionAndRotation(position, rotation);
        state.writtenPosition = position;
        state.writtenRotation = rotation;
        // What the transform reads back (rounded through its parents) is what counts as unmoved.
        state.syncedPosition = transform.Position();
        state.syncedRotation = transform.Rotation();
    }
    for (const auto& cluster : _clusters)
        cluster->moved = false;
}

}  // namespace Engine
