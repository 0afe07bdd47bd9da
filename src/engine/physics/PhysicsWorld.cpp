#include "engine/physics/PhysicsWorld.h"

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
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {
namespace {

constexpr float MinimumMass = 1e-7f;
// The longest ray Bullet is asked to cast (m); an infinite one would turn into NaNs.
constexpr float LongestRay = 1.0e6f;
// The middle Euler angle of a 6-dof joint is singular at ±90°; an all-free joint is held inside.
constexpr float MiddleAxisGuard = 1.5f;

// Bullet damps by (1 - d)^dt per substep; choose d so that one substep scales velocity by
// 1 / (1 + drag · dt), the discrete form of dv/dt = -drag · v.
float DampingFor(float drag) {
    if (!(drag > 0.0f))
        return 0.0f;
    const float dt = PhysicsWorld::SubstepSeconds;
    const float factor = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(factor, 1.0f / dt), 0.0f, 1.0f);
}

template <typename T>
void EraseValue(std::vector<T*>& list, T* value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

}  // namespace

// --- Queries' Bullet callbacks --------------------------------------------------------------

// Whether the collider behind `child` of `object` is on a layer of `mask`: a cluster holds
// members of several layers in one object.
bool PhysicsWorld::ChildPasses(const btCollisionObject& object, int child, LayerMask mask) {
    const auto* link = static_cast<const CollisionLink*>(object.getUserPointer());
    if (!link || !link->cluster)
        return true;
    const Collider* collider = ColliderOf(object, child);
    return collider && mask.Contains(collider->Owner().Layer());
}

struct PhysicsWorld::RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object && PassesFilter(*object, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Compound shapes report the child hit as the "triangle index".
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        if (!ChildPasses(*result.m_collisionObject, child, mask))
            return m_closestHitFraction;
        childIndex = child;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    LayerMask mask;
    bool triggers;
    int childIndex = -1;
};

struct PhysicsWorld::OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const btCollisionObject& probe, LayerMask mask, bool triggers)
        : probe(probe), mask(mask), triggers(triggers) {}

    // Only the other object's layer counts: the default two-way group test would skip objects
    // whose own mask excludes the probe.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object && object != &probe && PassesFilter(*object, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Separated pairs are reported too, with positive distances.
        if (point.getDistance() >= 0.0f)
            return 0.0f;
        const bool probeFirst = wrap0->getCollisionObject() == &probe;
        const btCollisionObject* other =
            probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int child = probeFirst ? index1 : index0;
        if (!ChildPasses(*other, child, mask))
            return 0.0f;
        if (Collider* collider = ColliderOf(*other, child))
            found.push_back(collider);
        return 0.0f;
    }

    const btCollisionObject& probe;
    LayerMask mask;
    bool triggers;
    std::vector<Collider*> found;
};

// --- Lifetime -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : _world(world),
      _configuration(std::make_unique<btDefaultCollisionConfiguration>()),
      _dispatcher(std::make_unique<btCollisionDispatcher>(_configuration.get())),
      _broadphase(std::make_unique<btDbvtBroadphase>()),
      _solver(std::make_unique<btSequentialImpulseConstraintSolver>()),
      _dynamics(std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get())) {
    _dynamics->setGravity(ToBullet(_gravity));
    _dynamics->getSolverInfo().m_numIterations = SolverIterations;
    // Bullet keeps the sleeping delay in one global; a level at rest sleeps within 2 s.
    gDeactivationTime = SleepDelaySeconds;
    // Bounds of resting bodies need no refresh; whatever this world moves by hand it refreshes.
    _dynamics->setForceUpdateAllAabbs(false);
    _dynamics->setInternalTickCallback(&PhysicsWorld::PreTick, this, true);
    _dynamics->setInternalTickCallback(&PhysicsWorld::PostTick, this, false);
    _weldMode = ProjectSettings::Welds() == "joints" ? WeldMode::Joints : WeldMode::Clusters;
}

PhysicsWorld::~PhysicsWorld() {
    // The world's objects normally leave before its systems; detach whatever is still here,
    // joints first, then bodies, then the colliders whose shapes the bodies used.
    for (Joint* joint : std::vector<Joint*>(_joints))
        Unregister(*joint);
    for (RigidBody* body : std::vector<RigidBody*>(_bodies))
        Unregister(*body);
    for (Collider* collider : std::vector<Collider*>(_colliders))
        Unregister(*collider);
}

std::size_t PhysicsWorld::BodyCount() const {
    return static_cast<std::size_t>(std::count_if(_bodies.begin(), _bodies.end(), [](const RigidBody* body) {
        return body->_native && (body->_cluster || body->_native->isInWorld());
    }));
}

std::size_t PhysicsWorld::JointCount() const {
    return static_cast<std::size_t>(
        std::count_if(_joints.begin(), _joints.end(), [](const Joint* joint) { return joint->_built; }));
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _dynamics->setGravity(ToBullet(gravity));
    for (RigidBody* body : _bodies) {
        if (body->_native && body->_useGravity && !body->_isKinematic) {
            body->_native->setGravity(ToBullet(gravity));
            if (!body->_cluster)
                body->_native->activate(true);
        }
    }
    for (const auto& cluster : _clusters) {
        if (cluster->grounded)
            continue;
        float mass = 0.0f;
        float gravityMass = 0.0f;
        for (const RigidBody* member : cluster->members) {
            mass += std::max(member->_mass, MinimumMass);
            if (member->_useGravity)
                gravityMass += std::max(member->_mass, MinimumMass);
        }
        cluster->body->setGravity(ToBullet(gravity) * (gravityMass / mass));
        cluster->body->activate(true);
    }
}

// --- Registration ---------------------------------------------------------------------------

void PhysicsWorld::Register(RigidBody& body) {
    if (body._world == this)
        return;
    body._world = this;
    body._link = CollisionLink{&body, nullptr};
    _bodies.push_back(&body);
    MarkDirty(body);
    // Colliders on the object stop being static and become part of the body.
    for (Collider* collider : body.Owner().GetComponents<Collider>()) {
        if (collider->_world == this)
            MarkDirty(*collider);
    }
    for (Joint* joint : _joints) {
        if (!joint->_built && (&joint->Owner() == &body.Owner() || joint->ConnectedBody() == &body)) {
            MarkDirty(*joint);
        }
    }
}

void PhysicsWorld::Unregister(RigidBody& body) {
    if (body._world != this)
        return;
    TearDownJointsOf(body);
    RemoveBodyFromWorld(body);
    body._native.reset();
    body._compound.reset();
    body._emptyShape.reset();
    body._shapeColliders.clear();
    EraseValue(_bodies, &body);
    EraseValue(_dirtyBodies, &body);
    EraseValue(_clusterDirty, &body);
    std::erase(_pendingImpulses, &body);
    body._clusterDirty = false;
    body._hasPendingImpulse = false;
    body._dirty = false;
    body._world = nullptr;
    // What stays of the object's colliders is static now.
    for (Collider* collider : body.Owner().GetComponents<Collider>()) {
        if (collider->_world == this)
            MarkDirty(*collider);
    }
}

void PhysicsWorld::MarkDirty(RigidBody& body) {
    if (body._dirty)
        return;
    body._dirty = true;
    _dirtyBodies.push_back(&body);
}

void PhysicsWorld::Register(Collider& collider) {
    if (collider._world == this)
        return;
    collider._world = this;
    collider._link = CollisionLink{nullptr, &collider};
    _colliders.push_back(&collider);
    MarkDirty(collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider._world != this)
        return;
    RemoveStandalone(collider);
    if (RigidBody* body = SimulatedBodyOn(collider.Owner())) {
        auto& list = body->_shapeColliders;
        if (std::find(list.begin(), list.end(), &collider) != list.end()) {
            // The body's shape refers to this collider's shape: take the body out before the shape goes.
            RemoveBodyFromWorld(*body);
            list.clear();
            MarkDirty(*body);
        }
    }
    collider._shape.reset();
    EraseValue(_colliders, &collider);
    EraseValue(_dirtyColliders, &collider);
    collider._dirty = false;
    collider._world = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& collider) {
    if (RigidBody* body = SimulatedBodyOn(collider.Owner()))
        MarkDirty(*body);
    if (collider._dirty)
        return;
    collider._dirty = true;
    _dirtyColliders.push_back(&collider);
}

void PhysicsWorld::Register(Joint& joint) {
    if (joint._world == this)
        return;
    joint._world = this;
    joint._configurable = dynamic_cast<ConfigurableJoint*>(&joint);
    joint._reanchor = true;
    _joints.push_back(&joint);
    if (auto* spring = dynamic_cast<SpringJoint*>(&joint))
        _springs.push_back(spring);
    MarkDirty(joint);
}

void PhysicsWorld::Unregister(Joint& joint) {
    if (joint._world != this)
        return;
    TearDownJoint(joint);
    EraseValue(_joints, &joint);
    if (auto* spring = dynamic_cast<SpringJoint*>(&joint))
        EraseValue(_springs, spring);
    EraseValue(_dirtyJoints, &joint);
    joint._dirty = false;
    joint._world = nullptr;
}

void PhysicsWorld::MarkDirty(Joint& joint) {
    if (joint._dirty)
        return;
    joint._dirty = true;
    _dirtyJoints.push_back(&joint);
}

void PhysicsWorld::OnObjectDestroying(SceneObject& object) {
    // Disabling already took the components out; this only catches what is still registered.
    for (Joint* joint : object.GetComponents<Joint>())
        Unregister(*joint);
    for (RigidBody* body : object.GetComponents<RigidBody>())
        Unregister(*body);
    for (Collider* collider : object.GetComponents<Collider>())
        Unregister(*collider);
}

RigidBody* PhysicsWorld::SimulatedBodyOn(const SceneObject& object) const {
    // Walks the components in place: this runs for every spring each substep and must not allocate.
    for (const auto& component : object.Components()) {
        if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->_world == this)
            return body;
    }
    return nullptr;
}

// --- Building -------------------------------------------------------------------------------

void PhysicsWorld::EnsureBuilt(RigidBody& body) {
    // A cluster about to split or form must be in place before its members are read or pushed.
    // Welds not built yet decide which cluster the body is in.
    if (body._dirty || !_dirtyColliders.empty() || !_clusterDirty.empty() ||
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
        body->_dirty = false;
        RebuildBody(*body);
    }
    for (Collider* collider : colliders) {
        collider->_dirty = false;
        if (collider->_isTrigger || !SimulatedBodyOn(collider->Owner()))
            PlaceStandalone(*collider);
    }

    // Welds first, then the clusters they make, then the constraints against those clusters.
    auto joints = std::move(_dirtyJoints);
    _dirtyJoints.clear();
    std::vector<Joint*> constraints;
    for (Joint* joint : joints) {
        auto* configurable = joint->_configurable;
        RigidBody* own = SimulatedBodyOn(joint->Owner());
        if (configurable && own &&
            (configurable->_welded || QualifiesAsWeld(*configurable, *own, joint->ConnectedBody()))) {
            joint->_dirty = false;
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
        if (!joint->_dirty)
            continue;
        joint->_dirty = false;
        BuildJoint(*joint);
    }
}

void PhysicsWorld::RebuildColliderShape(Collider& collider) {
    const glm::vec3 scale = collider.GetTransform().LossyScale();
    collider._shape = collider.CreateShape(scale);
    collider._builtScale = scale;
    collider._builtOffset = collider.ShapeOffset(scale);
}

void PhysicsWorld::PlaceStandalone(Collider& collider) {
    RigidBody* body = SimulatedBodyOn(collider.Owner());
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider._shape.get());
    object->setUserPointer(&collider._link);
    int flags = 0;
    if (collider._isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const Transform& transform = collider.GetTransform();
    collider._syncedPosition = transform.Position();
    collider._syncedRotation = transform.Rotation();
    btTransform pose = ToBullet(collider._syncedPosition, collider._syncedRotation);
    int group = btBroadphaseProxy::StaticFilter;
    int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    if (body && body->_native) {
        // A trigger riding on a body follows it every substep and meets static colliders too.
        collider._followedBody = body;
        pose = PoseOf(*body);
        object->setIgnoreCollisionCheck(SimBody(*body), true);
        object->setActivationState(DISABLE_DEACTIVATION);
        group = btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::AllFilter;
    } else {
        collider._followedBody = nullptr;
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    object->setCollisionFlags(flags);
    object->setWorldTransform(pose *
                              btTransform(btQuaternion::getIdentity(), ToBullet(collider._builtOffset)));
    object->setInterpolationWorldTransform(object->getWorldTransform());
    _dynamics->addCollisionObject(object.get(), group, mask);
    collider._object = std::move(object);
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    if (!collider._object)
        return;
    WakeNeighbours(*collider._object);
    _dynamics->removeCollisionObject(collider._object.get());
    collider._object.reset();
    collider._followedBody = nullptr;
}

void PhysicsWorld::RebuildBody(RigidBody& body) {
    bool created = false;
    if (!body._native) {
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, nullptr);
        body._native = std::make_unique<btRigidBody>(info);
        body._native->setUserPointer(&body._link);
        created = true;
    }
    btRigidBody& native = *body._native;

    body._shapeColliders.clear();
    for (Collider* collider : body.Owner().GetComponents<Collider>()) {
        if (collider->_world == this && !collider->_isTrigger && collider->_shape) {
            body._shapeColliders.push_back(collider);
        }
    }
    auto& parts = body._shapeColliders;
    if (parts.size() == 1 && parts[0]->_builtOffset == glm::vec3(0.0f)) {
        native.setCollisionShape(parts[0]->_shape.get());
        body._compound.reset();
    } else if (parts.empty()) {
        if (!body._emptyShape)
            body._emptyShape = std::make_unique<btEmptyShape>();
        native.setCollisionShape(body._emptyShape.get());
        body._compound.reset();
    } else {
        auto compound = std::make_unique<btCompoundShape>(parts.size() > 8);
        for (Collider* collider : parts) {
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), ToBullet(collider->_builtOffset)),
                collider->_shape.get());
        }
        native.setCollisionShape(compound.get());
        body._compound = std::move(compound);
    }

    if (created) {
        const Transform& transform = body.GetTransform();
        const btTransform pose = ToBullet(transform.Position(), transform.Rotation());
        native.setCenterOfMassTransform(pose);
        body._syncedPosition = transform.Position();
        body._syncedRotation = transform.Rotation();
        body._writtenPosition = ToGlm(pose.getOrigin());
        body._writtenRotation = ToGlm(pose.getRotation());
    }
    ApplyBodyProperties(body);
    if (body._welds > 0) {
        // Welded: the cluster pass places it (in a cluster, or on its own if no weld holds).
        MarkClusterDirty(body);
        if (!body._isKinematic)
            return;
    }
    _dynamics->addRigidBody(&native);
    // addRigidBody gives every dynamic body the world's gravity; a body without gravity keeps none.
    if (!body._useGravity)
        native.setGravity(btVector3(0, 0, 0));
    native.activate(true);
}

void PhysicsWorld::ApplyBodyProperties(RigidBody& body) {
    btRigidBody& native = *body._native;
    int collisionFlags = native.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body._isKinematic) {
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
        const float mass = std::max(body._mass, MinimumMass);
        btVector3 inertia(0, 0, 0);
        const glm::vec3 overrideInertia = body._inertiaTensor;
        if (overrideInertia.x > 0.0f || overrideInertia.y > 0.0f || overrideInertia.z > 0.0f) {
            inertia = ToBullet(glm::max(overrideInertia, glm::vec3(0.0f)));
        } else if (body._shapeColliders.empty()) {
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
    native.setDamping(DampingFor(body._drag), DampingFor(body._angularDrag));
    const int flags = native.getFlags();
    if (body._useGravity) {
        native.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        native.setGravity(ToBullet(_gravity));
    } else {
        native.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        native.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::RemoveBodyFromWorld(RigidBody& body) {
    if (body._cluster) {
        // The cluster's shape holds this body's colliders: take it apart while they exist.
        DissolveCluster(*body._cluster);
        return;
    }
    if (!body._native || !body._native->isInWorld())
        return;
    WakeNeighbours(*body._native);
    _dynamics->removeRigidBody(body._native.get());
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

void PhysicsWorld::TearDownJointsOf(RigidBody& body) {
    // A joint re-pointed at another body keeps its old constraint until the next build, so match
    // the Bullet bodies the constraint holds as well as the handles.
    const btRigidBody* native = body._native.get();
    auto holds = [&](Joint& joint) {
        if (&joint.Owner() == &body.Owner() || joint.ConnectedBody() == &body)
            return true;
        auto* configurable = joint._configurable;
        if (configurable && (configurable->_weldOwn == &body || configurable->_weldConnected == &body))
            return true;
        if (!native || !configurable || !configurable->_constraint)
            return false;
        return &configurable->_constraint->getRigidBodyA() == native ||
               &configurable->_constraint->getRigidBodyB() == native;
    };
    for (Joint* joint : _joints) {
        if (holds(*joint)) {
            TearDownJoint(*joint);
            MarkDirty(*joint);
        }
    }
}

void PhysicsWorld::Teleport(RigidBody& body) {
    BuildPending();
    btRigidBody* native = body._native.get();
    if (!native)
        return;
    if (body._cluster) {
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
    body._syncedPosition = transform.Position();
    body._syncedRotation = transform.Rotation();
    body._writtenPosition = ToGlm(pose.getOrigin());
    body._writtenRotation = ToGlm(pose.getRotation());
    if (body._isKinematic && body._welds > 0)
        FollowAnchor(body);
}

void PhysicsWorld::SweepTransforms() {
    _sweepNeeded = false;
    for (RigidBody* body : _bodies) {
        btRigidBody* native = body->_native.get();
        if (!native)
            continue;
        const Transform& transform = body->GetTransform();
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        if (position == body->_syncedPosition && rotation == body->_syncedRotation)
            continue;
        if (body->_cluster) {
            // Moved by code: the cluster is formed again with the body where it was put.
            MarkClusterDirty(*body);
            continue;
        }
        const btTransform pose = ToBullet(position, rotation);
        if (body->_isKinematic) {
            // The interpolation pose stays behind, so the step derives the kinematic velocity.
            native->setWorldTransform(pose);
        } else {
            native->setCenterOfMassTransform(pose);
        }
        native->activate(true);
        _dynamics->updateSingleAabb(native);
        body->_syncedPosition = position;
        body->_syncedRotation = rotation;
        body->_writtenPosition = ToGlm(pose.getOrigin());
        body->_writtenRotation = ToGlm(pose.getRotation());
        if (body->_isKinematic && body->_welds > 0)
            FollowAnchor(*body);
    }
    for (Collider* collider : _colliders) {
        if (!collider->_shape)
            continue;
        const Transform& transform = collider->GetTransform();
        if (transform.LossyScale() != collider->_builtScale) {
            MarkDirty(*collider);
            continue;
        }
        btCollisionObject* object = collider->_object.get();
        if (!object || collider->_followedBody)
            continue;
        const glm::vec3 position = transform.Position();
        const glm::quat rotation = transform.Rotation();
        if (position == collider->_syncedPosition && rotation == collider->_syncedRotation)
            continue;
        WakeNeighbours(*object);
        object->setWorldTransform(ToBullet(position, rotation) *
                                  btTransform(btQuaternion::getIdentity(), ToBullet(collider->_builtOffset)));
        object->setInterpolationWorldTransform(object->getWorldTransform());
        _dynamics->updateSingleAabb(object);
        collider->_syncedPosition = position;
        collider->_syncedRotation = rotation;
    }
}

// --- Joints ---------------------------------------------------------------------------------

namespace {

RotateOrder ChooseRotateOrder(const ConfigurableJoint& joint) {
    // The middle Euler axis of the decomposition is singular at ±90°, so a free axis must not
    // sit there: a free Y in X-Y-Z order spins up without bound.
    if (joint.AngularYMotion() != JointMotion::Free)
        return RO_XYZ;
    if (joint.AngularZMotion() != JointMotion::Free)
        return RO_XZY;
    if (joint.AngularXMotion() != JointMotion::Free)
        return RO_YXZ;
    return RO_XYZ;
}

int MiddleAxis(RotateOrder order) {
    switch (order) {
        case RO_XZY:
        case RO_YZX:
            return 2;
        case RO_YXZ:
        case RO_ZXY:
            return 0;
        default:
            return 1;
    }
}

void SetAxis(btGeneric6DofSpring2Constraint& constraint, int axis, JointMotion motion, float low,
             float high) {
    switch (motion) {
        case JointMotion::Locked:
            constraint.setLimit(axis, 0.0f, 0.0f);
            break;
        case JointMotion::Limited:
            constraint.setLimit(axis, std::min(low, high), std::max(low, high));
            break;
        default:
            // Bullet reads a lower limit above the upper one as free.
            constraint.setLimit(axis, 1.0f, -1.0f);
            break;
    }
}

void ApplyMotions(ConfigurableJoint& joint, btGeneric6DofSpring2Constraint& constraint) {
    const RotateOrder order = ChooseRotateOrder(joint);
    constraint.setRotationOrder(order);
    const float linear = std::abs(joint.LinearLimit());
    SetAxis(constraint, 0, joint.XMotion(), -linear, linear);
    SetAxis(constraint, 1, joint.YMotion(), -linear, linear);
    SetAxis(constraint, 2, joint.ZMotion(), -linear, linear);
    const JointMotion angular[3] = {joint.AngularXMotion(), joint.AngularYMotion(), joint.AngularZMotion()};
    float low[3] = {glm::radians(joint.LowAngularXLimit()), -glm::radians(std::abs(joint.AngularYLimit())),
                    -glm::radians(std::abs(joint.AngularZLimit()))};
    float high[3] = {glm::radians(joint.HighAngularXLimit()), glm::radians(std::abs(joint.AngularYLimit())),
                     glm::radians(std::abs(joint.AngularZLimit()))};
    const int middle = MiddleAxis(order);
    low[middle] = std::max(low[middle], -MiddleAxisGuard);
    high[middle] = std::min(high[middle], MiddleAxisGuard);
    for (int i = 0; i < 3; ++i) {
        JointMotion motion = angular[i];
        if (i == middle && motion == JointMotion::Free) {
            motion = JointMotion::Limited;
            low[i] = -MiddleAxisGuard;
            high[i] = MiddleAxisGuard;
        }
        SetAxis(constraint, 3 + i, motion, low[i], high[i]);
    }
    for (int axis = 0; axis < 6; ++axis)
        constraint.setParam(BT_CONSTRAINT_STOP_ERP, PhysicsWorld::JointStopErp, axis);
}

}  // namespace

void PhysicsWorld::BuildJoint(Joint& joint) {
    if (joint._broken)
        return;
    RigidBody* own = SimulatedBodyOn(joint.Owner());
    if (!own || !own->_native) {
        TearDownJoint(joint);
        if (!joint._warnedNoBody) {
            joint._warnedNoBody = true;
            Log::Warning(joint.TypeName() + " on '" + joint.Owner().Path() +
                         "' has no simulated RigidBody on its object; it holds nothing until one is there.");
        }
        return;
    }
    RigidBody* connected = joint.ConnectedBody();
    if (joint.HasConnectedBody() && (!connected || connected->_world != this || !connected->_native)) {
        // Destroyed or out of the simulation: wait for it rather than hold against the world.
        TearDownJoint(joint);
        return;
    }
    if (connected == own) {
        TearDownJoint(joint);
        Log::Warning(joint.TypeName() + " on '" + joint.Owner().Path() + "' is connected to its own body.");
        return;
    }
    if (auto* configurable = joint._configurable) {
        const bool weld = QualifiesAsWeld(*configurable, *own, connected);
        if (weld && configurable->_welded && configurable->_weldOwn == own &&
            configurable->_weldConnected == connected && !joint._reanchor) {
            return;
        }
        if (!weld && joint._built && !joint._reanchor && configurable->_constraint) {
            ApplyMotions(*configurable, *configurable->_constraint);
            SimBody(*own)->activate(true);
            if (connected)
                SimBody(*connected)->activate(true);
            return;
        }
        TearDownJoint(joint);
        if (weld) {
            // One rigid body with what it holds: no constraint, the cluster pass joins them.
            configurable->_welded = true;
            configurable->_weldOwn = own;
            configurable->_weldConnected = connected;
            ++own->_welds;
            MarkClusterDirty(*own);
            if (connected) {
                ++connected->_welds;
                MarkClusterDirty(*connected);
            }
            _welds.push_back(configurable);
            joint._built = true;
        } else {
            BuildConfigurable(*configurable, *own, connected);
        }
    } else {
        joint._built = true;
        SimBody(*own)->activate(true);
    }
    joint._reanchor = false;
    joint._overloadedSubsteps = 0;
}

void PhysicsWorld::BuildConfigurable(ConfigurableJoint& joint, RigidBody& own, RigidBody* connected) {
    btRigidBody& a = *SimBody(own);
    btRigidBody& b = connected ? *SimBody(*connected) : btTypedConstraint::getFixedBody();
    joint._builtAnchor = joint._anchor * own.GetTransform().LossyScale();
    const btTransform inOwn(btQuaternion::getIdentity(), ToBullet(joint._builtAnchor));
    if (!joint._keepFrames || !joint._hasFrameB) {
        // Frame B is wherever frame A is now, so the joint starts without error.
        const btTransform worldA = PoseOf(own) * inOwn;
        const btTransform inConnected = connected ? PoseOf(*connected).inverse() * worldA : worldA;
        joint._frameBPosition = ToGlm(inConnected.getOrigin());
        joint._frameBRotation = ToGlm(inConnected.getRotation());
        joint._hasFrameB = true;
    }
    joint._keepFrames = false;
    joint._built = true;
    if (&a == &b) {
        // Both ends move as one cluster already: there is nothing to hold.
        return;
    }
    const btTransform frameA = FrameInSimBody(own) * inOwn;
    const btTransform storedB = ToBullet(joint._frameBPosition, joint._frameBRotation);
    const btTransform frameB = connected ? FrameInSimBody(*connected) * storedB : storedB;
    joint._constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, ChooseRotateOrder(joint));
    *joint._feedback = btJointFeedback();
    joint._constraint->setJointFeedback(joint._feedback.get());
    ApplyMotions(joint, *joint._constraint);
    _dynamics->addConstraint(joint._constraint.get(), /*disableCollisionsBetweenLinkedBodies*/ true);
    a.activate(true);
    b.activate(true);
    joint._built = true;
}

void PhysicsWorld::TearDownJoint(Joint& joint) {
    if (auto* configurable = joint._configurable; configurable && configurable->_welded) {
        // The welded bodies are grouped again without this weld; the pieces wake.
        configurable->_welded = false;
        for (RigidBody* end : {configurable->_weldOwn, configurable->_weldConnected}) {
            if (!end)
                continue;
            --end->_welds;
            MarkClusterDirty(*end);
        }
        configurable->_weldOwn = nullptr;
        configurable->_weldConnected = nullptr;
        EraseValue(_welds, configurable);
    }
    if (auto* configurable = joint._configurable; configurable && configurable->_constraint) {
        btGeneric6DofSpring2Constraint& constraint = *configurable->_constraint;
        if (joint._built)
            _dynamics->removeConstraint(&constraint);
        constraint.getRigidBodyA().activate(true);
        constraint.getRigidBodyB().activate(true);
        configurable->_constraint.reset();
    }
    joint._built = false;
}

// --- Stepping -------------------------------------------------------------------------------

void PhysicsWorld::BeginFrame() {
    _sweepNeeded = true;
}

void PhysicsWorld::AfterLateUpdate() {
    _sweepNeeded = true;
}

void PhysicsWorld::FixedStep(float dt) {
    BuildPending();
    SweepTransforms();
    BuildPending();
    ApplyPendingImpulses();
    _stepping = true;
    _dynamics->stepSimulation(dt, MaxSubsteps, SubstepSeconds);
    _stepping = false;
    SleepKinematicBodies();
    for (const Ref<Joint>& ref : _brokenJoints) {
        if (Joint* joint = ref.Get())
            TearDownJoint(*joint);
    }
    WriteBackTransforms();
    _sweepNeeded = true;
    DeliverCallbacks();
}

void PhysicsWorld::SleepKinematicBodies() {
    // The step has carried the moves made before it (and woken what they touched); until code
    // moves a kinematic body again it stands still, and a sleeping one keeps its neighbours'
    // islands free to sleep.
    for (RigidBody* body : _bodies) {
        btRigidBody* native = body->_native.get();
        if (native && body->_isKinematic && native->getActivationState() != ISLAND_SLEEPING) {
            native->setLinearVelocity(btVector3(0, 0, 0));
            native->setAngularVelocity(btVector3(0, 0, 0));
            native->setActivationState(ISLAND_SLEEPING);
        }
    }
    for (const auto& cluster : _clusters) {
        if (cluster->grounded && cluster->body->getActivationState() != ISLAND_SLEEPING) {
            cluster->body->setLinearVelocity(btVector3(0, 0, 0));
            cluster->body->setAngularVelocity(btVector3(0, 0, 0));
            cluster->body->setActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::PreTick(btDynamicsWorld* world, float timeStep) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->BeforeSubstep(timeStep);
}

void PhysicsWorld::PostTick(btDynamicsWorld* world, float timeStep) {
    static_cast<PhysicsWorld*>(world->getWorldUserInfo())->AfterSubstep(timeStep);
}

void PhysicsWorld::BeforeSubstep(float timeStep) {
    for (RigidBody* body : _bodies) {
        const btRigidBody* native = body->_native.get();
        if (!native || body->_cluster || !native->isActive())
            continue;
        body->_velocityBeforeSubstep = ToGlm(native->getLinearVelocity());
        body->_angularVelocityBeforeSubstep = ToGlm(native->getAngularVelocity());
    }
    for (const auto& cluster : _clusters) {
        cluster->velocityBeforeSubstep = ToGlm(cluster->body->getLinearVelocity());
        cluster->angularVelocityBeforeSubstep = ToGlm(cluster->body->getAngularVelocity());
    }
    for (Collider* collider : _colliders) {
        if (!collider->_followedBody || !collider->_object)
            continue;
        collider->_object->setWorldTransform(
            PoseOf(*collider->_followedBody) *
            btTransform(btQuaternion::getIdentity(), ToBullet(collider->_builtOffset)));
    }
    for (SpringJoint* spring : _springs) {
        if (spring->_built && !spring->_broken)
            ApplySpring(*spring, timeStep);
    }
}

void PhysicsWorld::AfterSubstep(float /*timeStep*/) {
    ++_substeps;
    CheckJointLoads();
    CollectContacts();
}

void PhysicsWorld::ApplySpring(SpringJoint& joint, float timeStep) {
    RigidBody* own = SimulatedBodyOn(joint.Owner());
    RigidBody* connected = joint.ConnectedBody();
    if (!own || !own->_native)
        return;
    if (joint.HasConnectedBody() && (!connected || !connected->_native))
        return;
    btRigidBody& a = *SimBody(*own);
    btRigidBody* b = connected ? SimBody(*connected) : nullptr;
    if (&a == b)
        return;
    const btVector3 pointA = PoseOf(*own) * ToBullet(joint._anchor * own->GetTransform().LossyScale());
    const btVector3 pointB =
        b ? PoseOf(*connected) * ToBullet(joint._connectedAnchor * connected->GetTransform().LossyScale())
          : ToBullet(joint._connectedAnchor);
    const btVector3 offset = pointB - pointA;
    const float distance = offset.length();
    const btVector3 direction = distance > 1e-6f ? offset / distance : btVector3(0, 0, 0);
    float stretch = 0.0f;
    if (distance > joint._maxDistance)
        stretch = distance - joint._maxDistance;
    if (distance < joint._minDistance)
        stretch = distance - joint._minDistance;
    if (stretch == 0.0f) {
        joint._currentForce = 0.0f;
        return;
    }
    const btVector3 velocityA = a.getVelocityInLocalPoint(pointA - a.getCenterOfMassPosition());
    const btVector3 velocityB =
        b ? b->getVelocityInLocalPoint(pointB - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
    const float separating = (velocityB - velocityA).dot(direction);
    // Positive pulls A towards B.
    const float force = joint._spring * stretch + joint._damper * separating;
    joint._currentForce = std::abs(force);
    const btVector3 impulse = direction * (force * timeStep);
    if (!a.isStaticOrKinematicObject()) {
        a.applyImpulse(impulse, pointA - a.getCenterOfMassPosition());
        a.activate(true);
    }
    if (b && !b->isStaticOrKinematicObject()) {
        b->applyImpulse(-impulse, pointB - b->getCenterOfMassPosition());
        b->activate(true);
    }
}

void PhysicsWorld::CheckJointLoads() {
    for (Joint* joint : _joints) {
        if (!joint->_built || joint->_broken)
            continue;
        if (auto* configurable = joint->_configurable) {
            if (!configurable->_constraint) {
                // A weld, or both ends in one cluster: nothing is solved, nothing is carried.
                joint->_currentForce = 0.0f;
                joint->_currentTorque = 0.0f;
                continue;
            }
            btGeneric6DofSpring2Constraint& constraint = *configurable->_constraint;
            const btRigidBody& a = constraint.getRigidBodyA();
            const btRigidBody& b = constraint.getRigidBodyB();
            // Feedback is not refreshed for a sleeping island.
            if (!a.isActive() && (b.isStaticOrKinematicObject() || !b.isActive())) {
                joint->_overloadedSubsteps = 0;
                continue;
            }
            const btJointFeedback& feedback = *configurable->_feedback;
            const btVector3 anchor = a.getWorldTransform() * constraint.getFrameOffsetA().getOrigin();
            // Feedback torque is about A's centre of mass; move it to the anchor.
            const btVector3 torque =
                feedback.m_appliedTorqueBodyA +
                (a.getCenterOfMassPosition() - anchor).cross(feedback.m_appliedForceBodyA);
            joint->_currentForce = feedback.m_appliedForceBodyA.length();
            joint->_currentTorque = torque.length();
        }
        const bool overloaded =
            joint->_currentForce > joint->_breakForce || joint->_currentTorque > joint->_breakTorque;
        if (!overloaded) {
            joint->_overloadedSubsteps = 0;
            continue;
        }
        // One substep over the limit is often a transient of the solver; two in a row is a load.
        if (++joint->_overloadedSubsteps < 2)
            continue;
        joint->_broken = true;
        if (auto* configurable = joint->_configurable)
            configurable->_constraint->setEnabled(false);
        _brokenJoints.emplace_back(joint);
    }
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) {
    const auto* link = static_cast<const CollisionLink*>(object.getUserPointer());
    if (!link)
        return nullptr;
    if (link->collider)
        return link->collider;
    if (link->cluster) {
        const auto& children = link->cluster->children;
        return childIndex >= 0 && static_cast<std::size_t>(childIndex) < children.size()
                   ? children[static_cast<std::size_t>(childIndex)]
                   : nullptr;
    }
    if (!link->body)
        return nullptr;
    const auto& parts = link->body->_shapeColliders;
    if (parts.empty())
        return nullptr;
    if (link->body->_compound && childIndex >= 0 && static_cast<std::size_t>(childIndex) < parts.size()) {
        return parts[static_cast<std::size_t>(childIndex)];
    }
    return parts.front();
}

bool PhysicsWorld::PassesFilter(const btCollisionObject& object, LayerMask mask, bool triggers) {
    const auto* link = static_cast<const CollisionLink*>(object.getUserPointer());
    if (!link)
        return false;
    if (link->cluster) {
        // Bullet filters whole objects; the members' own layers are checked child by child.
        return (link->cluster->layers & mask.bits) != 0;
    }
    const Component* component = link->collider ? static_cast<const Component*>(link->collider) : link->body;
    if (!component || !mask.Contains(component->Owner().Layer()))
        return false;
    return triggers || !(object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

void PhysicsWorld::CollectContacts() {
    _seen.clear();
    _candidates.clear();
    auto previous = [this](const ContactKey& key) {
        auto it = std::lower_bound(_touching.begin(), _touching.end(), key,
                                   [](const Touch& touch, const ContactKey& k) { return touch.key < k; });
        return it != _touching.end() && it->key == key;
    };
    const int count = _dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        int deepest = 0;
        for (int k = 1; k < points; ++k) {
            if (manifold->getContactPoint(k).getDistance() <
                manifold->getContactPoint(deepest).getDistance()) {
                deepest = k;
            }
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        Collider* a = ColliderOf(*manifold->getBody0(), point.m_index0);
        Collider* b = ColliderOf(*manifold->getBody1(), point.m_index1);
        if (!a || !b || a == b)
            continue;
        const ContactKey key{std::min(a->InstanceId(), b->InstanceId()),
                             std::max(a->InstanceId(), b->InstanceId())};
        const bool wasTouching = previous(key);
        // A pair starts touching at a point of zero distance and stays in touch while its
        // manifold keeps points, so resting contacts do not flicker in and out.
        if (!wasTouching && point.getDistance() > 0.0f)
            continue;
        _seen.push_back(key);
        if (wasTouching)
            continue;
        ContactEvent event;
        event.a = Ref<Collider>(a);
        event.b = Ref<Collider>(b);
        event.point = ToGlm(point.getPositionWorldOnB());
        event.normalOnB = ToGlm(point.m_normalWorldOnB);
        auto velocityOf = [&](const btCollisionObject& object) {
            const auto* link = static_cast<const CollisionLink*>(object.getUserPointer());
            if (link->cluster) {
                const PhysicsCluster& cluster = *link->cluster;
                if (cluster.grounded)
                    return glm::vec3(0.0f);
                const glm::vec3 arm = event.point - ToGlm(cluster.body->getCenterOfMassPosition());
                return cluster.velocityBeforeSubstep + glm::cross(cluster.angularVelocityBeforeSubstep, arm);
            }
            const RigidBody* body = link->body ? link->body : link->collider->_followedBody;
            if (!body || !body->_native || body->_isKinematic)
                return glm::vec3(0.0f);
            if (const PhysicsCluster* cluster = body->_cluster) {
                // A trigger riding on a member moves with the member's cluster.
                const glm::vec3 arm = event.point - ToGlm(cluster->body->getCenterOfMassPosition());
                return cluster->velocityBeforeSubstep +
                       glm::cross(cluster->angularVelocityBeforeSubstep, arm);
            }
            const glm::vec3 arm = event.point - ToGlm(body->_native->getCenterOfMassPosition());
            return body->_velocityBeforeSubstep + glm::cross(body->_angularVelocityBeforeSubstep, arm);
        };
        event.velocityA = velocityOf(*manifold->getBody0());
        event.velocityB = velocityOf(*manifold->getBody1());
        _candidates.emplace_back(key, std::move(event));
    }
    std::sort(_seen.begin(), _seen.end());
    _seen.erase(std::unique(_seen.begin(), _seen.end()), _seen.end());
    // The new set: pairs seen now, and pairs apart for less than the grace period.
    _touchingScratch.clear();
    auto old = _touching.begin();
    for (const ContactKey& key : _seen) {
        for (; old != _touching.end() && old->key < key; ++old) {
            if (_substeps - old->lastSeen < ContactGraceSubsteps)
                _touchingScratch.push_back(*old);
        }
        if (old != _touching.end() && old->key == key)
            ++old;
        _touchingScratch.push_back(Touch{key, _substeps});
    }
    for (; old != _touching.end(); ++old) {
        if (_substeps - old->lastSeen < ContactGraceSubsteps)
            _touchingScratch.push_back(*old);
    }
    std::swap(_touching, _touchingScratch);
    // Compound bodies give several manifolds per pair: one event per pair, the first one found.
    std::stable_sort(_candidates.begin(), _candidates.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = 0; i < _candidates.size(); ++i) {
        if (i > 0 && _candidates[i].first == _candidates[i - 1].first)
            continue;
        _contactEvents.push_back(std::move(_candidates[i].second));
    }
}

void PhysicsWorld::WriteBackTransforms() {
    for (RigidBody* body : _bodies) {
        const btRigidBody* native = body->_native.get();
        if (!native)
            continue;
        if (const PhysicsCluster* cluster = body->_cluster) {
            // A sleeping or grounded cluster has not moved unless code moved it.
            if (!cluster->moved && (!cluster->body->isActive() || cluster->body->isStaticOrKinematicObject()))
                continue;
        } else if (native->isStaticOrKinematicObject()) {
            continue;
        }
        const btTransform pose = PoseOf(*body);
        const glm::vec3 position = ToGlm(pose.getOrigin());
        const glm::quat rotation = ToGlm(pose.getRotation());
        if (position == body->_writtenPosition && rotation == body->_writtenRotation)
            continue;
        Transform& transform = body->GetTransform();
        transform.SetPositionAndRotation(position, rotation);
        body->_writtenPosition = position;
        body->_writtenRotation = rotation;
        // What the transform reads back (rounded through its parents) is what counts as unmoved.
        body->_syncedPosition = transform.Position();
        body->_syncedRotation = transform.Rotation();
    }
    for (const auto& cluster : _clusters)
        cluster->moved = false;
}

namespace {

void SendToObject(SceneObject& object, const std::function<void(Component&)>& send) {
    if (!object.ActiveInHierarchy())
        return;
    std::vector<Ref<Component>> components;
    components.reserve(object.Components().size());
    for (const auto& component : object.Components())
        components.emplace_back(component.get());
    for (const Ref<Component>& ref : components) {
        if (Component* component = ref.Get())
            send(*component);
    }
}

}  // namespace

void PhysicsWorld::DeliverCallbacks() {
    auto events = std::move(_contactEvents);
    _contactEvents.clear();
    for (const ContactEvent& event : events) {
        Collider* a = event.a.Get();
        Collider* b = event.b.Get();
        if (!a || !b)
            continue;
        if (a->IsTrigger() || b->IsTrigger()) {
            SendToObject(a->Owner(), [&](Component& component) {
                if (Collider* other = event.b.Get())
                    component.OnTriggerEnter(*other);
            });
            if (!event.a.Get() || !event.b.Get())
                continue;
            SendToObject(event.b.Get()->Owner(), [&](Component& component) {
                if (Collider* other = event.a.Get())
                    component.OnTriggerEnter(*other);
            });
            continue;
        }
        auto deliver = [&](const Ref<Collider>& self, const Ref<Collider>& other, glm::vec3 normal,
                           glm::vec3 selfVelocity, glm::vec3 otherVelocity) {
            Collider* mine = self.Get();
            Collider* theirs = other.Get();
            if (!mine || !theirs)
                return;
            Collision collision;
            collision.collider = theirs;
            collision.object = &theirs->Owner();
            collision.rigidBody = theirs->AttachedRigidBody();
            collision.point = event.point;
            collision.normal = normal;
            collision.relativeVelocity = otherVelocity - selfVelocity;
            SendToObject(mine->Owner(), [&](Component& component) {
                if (other.Get())
                    component.OnCollisionEnter(collision);
            });
        };
        deliver(event.a, event.b, event.normalOnB, event.velocityA, event.velocityB);
        deliver(event.b, event.a, -event.normalOnB, event.velocityB, event.velocityA);
    }

    auto broken = std::move(_brokenJoints);
    _brokenJoints.clear();
    for (const Ref<Joint>& ref : broken) {
        Joint* joint = ref.Get();
        if (!joint)
            continue;
        joint->OnBreak.Invoke(*joint);
        if (Joint* still = ref.Get())
            _world.Destroy(*still);
    }
}

// --- Queries --------------------------------------------------------------------------------

bool PhysicsWorld::HitTriggers(QueryTriggerInteraction triggers) const {
    if (triggers == QueryTriggerInteraction::Ignore)
        return false;
    if (triggers == QueryTriggerInteraction::Collide)
        return true;
    return _queriesHitTriggers;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-8f) || !(maxDistance > 0.0f))
        return false;
    PrepareForQuery();
    const float reach = std::min(maxDistance, LongestRay);
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction / length * reach);
    RayCallback callback(from, to, mask, HitTriggers(triggers));
    _dynamics->rayTest(from, to, callback);
    if (!callback.hasHit())
        return false;
    Collider* collider = ColliderOf(*callback.m_collisionObject, callback.childIndex);
    if (!collider)
        return false;
    hit.collider = collider;
    hit.object = &collider->Owner();
    hit.rigidBody = collider->AttachedRigidBody();
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = ToGlm(callback.m_hitNormalWorld.normalized());
    hit.distance = callback.m_closestHitFraction * reach;
    return true;
}

std::vector<Collider*> PhysicsWorld::Overlap(btCollisionObject& probe, LayerMask mask,
                                             QueryTriggerInteraction triggers) {
    PrepareForQuery();
    OverlapCallback callback(probe, mask, HitTriggers(triggers));
    _dynamics->contactTest(&probe, callback);
    std::vector<Collider*> found = std::move(callback.found);
    std::sort(found.begin(), found.end(),
              [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, LayerMask mask,
                                                QueryTriggerInteraction triggers) {
    btBoxShape shape(ToBullet(glm::max(glm::abs(halfExtents), glm::vec3(1e-6f))));
    // With the default margin the box's corners are rounded off and miss what lies just inside them.
    shape.setMargin(0.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBullet(center, orientation));
    return Overlap(probe, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    btSphereShape shape(std::max(std::abs(radius), 1e-6f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBullet(center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
    return Overlap(probe, mask, triggers);
}

}  // namespace Engine
