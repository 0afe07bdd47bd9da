// The physics world's lifetime, the registration of components and the order of a step. Bodies,
// joints, clusters, contacts and queries each have their own file.

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <chrono>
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
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {

using namespace PhysicsInternals;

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

std::size_t PhysicsWorld::ManifoldCount() const {
    return static_cast<std::size_t>(_dispatcher->getNumManifolds());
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

bool PhysicsWorld::DeferredWhileStepping(const char* request, Component& component) {
    if (!_stepping)
        return false;
    Log::Error(std::string(request) + " " + component.TypeName() + " on '" + component.Owner().Path() +
               "' while the physics world is in its step: it waits until the step is over. Make such "
               "changes after the step (in FixedUpdate or Update).");
    _deferredMembership.emplace_back(&component);
    return true;
}

void PhysicsWorld::ApplyDeferredMembership() {
    if (_deferredMembership.empty())
        return;
    for (const Ref<Component>& ref : _deferredMembership) {
        Component* component = ref.Get();
        if (!component)
            continue;
        const bool join = component->IsActiveAndEnabled();
        if (auto* body = dynamic_cast<RigidBody*>(component)) {
            join ? Register(*body) : Unregister(*body);
        } else if (auto* collider = dynamic_cast<Collider*>(component)) {
            join ? Register(*collider) : Unregister(*collider);
        } else if (auto* joint = dynamic_cast<Joint*>(component)) {
            join ? Register(*joint) : Unregister(*joint);
        }
    }
    _deferredMembership.clear();
    // Built now, so that the world matches its components when the step's results are read.
    BuildPending();
}

void PhysicsWorld::Register(RigidBody& body) {
    if (body._world == this)
        return;
    if (DeferredWhileStepping("Adding", body))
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
    if (DeferredWhileStepping("Adding", collider))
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
    if (DeferredWhileStepping("Adding", joint))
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

// --- Stepping -------------------------------------------------------------------------------

void PhysicsWorld::BeginFrame() {
    _sweepNeeded = true;
}

void PhysicsWorld::AfterLateUpdate() {
    _sweepNeeded = true;
}

void PhysicsWorld::FixedStep(float dt) {
    const auto begin = std::chrono::steady_clock::now();
    BuildPending();
    SweepTransforms();
    BuildPending();
    ApplyPendingImpulses();
    _stepping = true;
    _dynamics->stepSimulation(dt, MaxSubsteps, SubstepSeconds);
    _stepping = false;
    ApplyDeferredMembership();
    SleepKinematicBodies();
    for (const Ref<Joint>& ref : _brokenJoints) {
        if (Joint* joint = ref.Get())
            TearDownJoint(*joint);
    }
    WriteBackTransforms();
    _sweepNeeded = true;
    // Callbacks are the game's time, not the simulation's.
    _stepSecondsTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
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
    OnSubstep.Invoke(timeStep);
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

}  // namespace Engine
