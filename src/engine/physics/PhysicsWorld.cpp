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
#include "engine/physics/PhysicsState.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {

using namespace PhysicsInternals;

// --- Lifetime -------------------------------------------------------------------------------

namespace {

// The worlds alive now, by serial, so that a handle outliving its world resolves to nothing.
struct LiveWorld {
    std::uint32_t serial;
    PhysicsWorld* world;
};
std::vector<LiveWorld>& LiveWorlds() {
    static std::vector<LiveWorld> worlds;
    return worlds;
}
std::uint32_t g_nextSerial = 1;

}  // namespace

PhysicsWorld* PhysicsWorld::Resolve(const PhysicsHandle& handle) {
    if (!handle.world)
        return nullptr;
    for (const LiveWorld& live : LiveWorlds()) {
        // The pointer alone would not do, since a new world can get the address of a destroyed
        // one: a handle with serial 1 does not match serial 2 at the same address. The handle's
        // pointer is only compared, so a stale one is never dereferenced.
        if (live.serial == handle.worldSerial && live.world == handle.world)
            return live.world;
    }
    return nullptr;
}

// The S overloads dereference the entry unchecked, so callers must know that the component is
// registered; Owns is the test for that. The reference is good only until the entry is removed.
BodyState& PhysicsWorld::S(const RigidBody& body) const {
    return *_bodyStates.Get(body.PhysicsEntry());
}
ColliderState& PhysicsWorld::S(const Collider& collider) const {
    return *_colliderStates.Get(collider.PhysicsEntry());
}
JointState& PhysicsWorld::S(const Joint& joint) const {
    return *_jointStates.Get(joint.PhysicsEntry());
}
// World, serial and slot generation must all agree, since slot numbers and generations repeat
// between worlds.
bool PhysicsWorld::Owns(const RigidBody& body) const {
    const PhysicsHandle& handle = body.PhysicsEntry();
    return handle.world == this && handle.worldSerial == _serial && _bodyStates.Get(handle);
}
bool PhysicsWorld::Owns(const Collider& collider) const {
    const PhysicsHandle& handle = collider.PhysicsEntry();
    return handle.world == this && handle.worldSerial == _serial && _colliderStates.Get(handle);
}
bool PhysicsWorld::Owns(const Joint& joint) const {
    const PhysicsHandle& handle = joint.PhysicsEntry();
    return handle.world == this && handle.worldSerial == _serial && _jointStates.Get(handle);
}

bool PhysicsWorld::IsBodyBuilt(const RigidBody& body) const {
    return Owns(body) && S(body).native != nullptr;
}

// Unlike IsBodyBuilt, this runs EnsureBuilt first, so asking can change the world.
bool PhysicsWorld::IsBodyInCluster(RigidBody& body) {
    if (!Owns(body))
        return false;
    EnsureBuilt(body);
    return S(body).cluster != nullptr;
}

PhysicsWorld::PhysicsWorld(World& world) : _world(world) {
    CreateDynamics();
    _weldMode = ProjectSettings::Welds() == "joints" ? WeldMode::Joints : WeldMode::Clusters;
    _serial = g_nextSerial++;
    LiveWorlds().push_back(LiveWorld{_serial, this});
}

void PhysicsWorld::CreateDynamics() {
    // Released in the reverse order of making: the world refers to the others.
    _dynamics.reset();
    _solver.reset();
    _broadphase.reset();
    _dispatcher.reset();
    _configuration.reset();
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _dynamics = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                                          _configuration.get());
    _dynamics->setGravity(ToBullet(_gravity));
    _dynamics->getSolverInfo().m_numIterations = SolverIterations;
    // Bullet keeps the sleeping delay in one global; a level at rest sleeps within 2 s.
    gDeactivationTime = SleepDelaySeconds;
    // Bounds of resting bodies need no refresh; whatever this world moves by hand it refreshes.
    _dynamics->setForceUpdateAllAabbs(false);
    _dynamics->setInternalTickCallback(&PhysicsWorld::PreTick, this, true);
    _dynamics->setInternalTickCallback(&PhysicsWorld::PostTick, this, false);
}

// The loops walk copies because Unregister erases from the lists themselves. LiveWorlds drops this
// world last, so its handles still resolve while the components leave.
PhysicsWorld::~PhysicsWorld() {
    // The world's objects normally leave before its systems; detach whatever is still here,
    // joints first, then bodies, then the colliders whose shapes the bodies used.
    for (Joint* joint : std::vector<Joint*>(_joints))
        Unregister(*joint);
    for (RigidBody* body : std::vector<RigidBody*>(_bodies))
        Unregister(*body);
    for (Collider* collider : std::vector<Collider*>(_colliders))
        Unregister(*collider);
    std::erase_if(LiveWorlds(), [this](const LiveWorld& live) { return live.world == this; });
}

// A cluster member counts even when its own Bullet body is not in the world: three bodies welded
// together count as three.
std::size_t PhysicsWorld::BodyCount() const {
    return static_cast<std::size_t>(
        std::count_if(_bodies.begin(), _bodies.end(), [this](const RigidBody* body) {
            return S(*body).native && (S(*body).cluster || S(*body).native->isInWorld());
        }));
}

std::size_t PhysicsWorld::ManifoldCount() const {
    return static_cast<std::size_t>(_dispatcher->getNumManifolds());
}

std::size_t PhysicsWorld::JointCount() const {
    return static_cast<std::size_t>(std::count_if(_joints.begin(), _joints.end(),
                                                  [this](const Joint* joint) { return S(*joint).built; }));
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    _gravity = gravity;
    _dynamics->setGravity(ToBullet(gravity));
    // Bullet's own setGravity passes over sleeping bodies, so each body gets the new value here
    // and is woken to feel it.
    for (RigidBody* body : _bodies) {
        if (S(*body).native && body->UseGravity() && !body->IsKinematic()) {
            S(*body).native->setGravity(ToBullet(gravity));
            if (!S(*body).cluster)
                S(*body).native->activate(true);
        }
    }
    for (const auto& cluster : _clusters) {
        if (cluster->grounded)
            continue;
        // The cluster falls by the share of its mass that uses gravity. Members of 2 kg with
        // gravity and 6 kg without give 2 / 8 = 0.25, so -9.81 becomes about -2.45. Both sums use
        // the same mass floor, which keeps the share between 0 and 1.
        float mass = 0.0f;
        float gravityMass = 0.0f;
        for (const RigidBody* member : cluster->members) {
            mass += std::max(member->Mass(), MinimumMass);
            if (member->UseGravity())
                gravityMass += std::max(member->Mass(), MinimumMass);
        }
        cluster->body->setGravity(ToBullet(gravity) * (gravityMass / mass));
        cluster->body->activate(true);
    }
}

// --- Registration ---------------------------------------------------------------------------

bool PhysicsWorld::DeferredWhileStepping(const char* request, Component& component) {
    // The Register methods ignore the result: they still make the entry during a step, and the
    // note left here has ApplyDeferredMembership look at the component again.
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
    // What was added during the step has its entry already and is built now; what was taken out
    // leaves now, unless it was put back in the meantime.
    for (const Ref<Component>& ref : _deferredMembership) {
        // A component destroyed since it was noted comes back as nullptr and is skipped. A repeat
        // in the list does no harm, because Unregister ignores what is no longer owned.
        Component* component = ref.Get();
        if (!component || component->IsActiveAndEnabled())
            continue;
        if (auto* body = dynamic_cast<RigidBody*>(component)) {
            Unregister(*body);
        } else if (auto* collider = dynamic_cast<Collider*>(component)) {
            Unregister(*collider);
        } else if (auto* joint = dynamic_cast<Joint*>(component)) {
            Unregister(*joint);
        }
    }
    _deferredMembership.clear();
    // Built now, so that the world matches its components when the step's results are read.
    BuildPending();
}

void PhysicsWorld::Register(RigidBody& body, PhysicsHandle& handle) {
    if (Owns(body))
        return;
    // Added during the step: the entry is made now, the Bullet objects after the step.
    DeferredWhileStepping("Adding", body);
    // S(body) finds the entry through body.PhysicsEntry(), so handle has to be filled before the
    // first use of S.
    handle = _bodyStates.Add(*this, _serial);
    S(body).link = CollisionLink{&body, nullptr};
    _bodies.push_back(&body);
    MarkDirty(body);
    // Colliders on the object stop being static and become part of the body.
    for (Collider* collider : body.Owner().GetComponents<Collider>()) {
        if (Owns(*collider))
            MarkDirty(*collider);
    }
    for (Joint* joint : _joints) {
        // Unbuilt joints with this body at either end get another try; built ones are left alone.
        if (!S(*joint).built && (&joint->Owner() == &body.Owner() || joint->ConnectedBody() == &body)) {
            MarkDirty(*joint);
        }
    }
}

// Joints go first because constraints point at the Bullet body, then the body leaves the world,
// and only then are the body and the shapes it points to freed. Another order would leave Bullet
// with dangling pointers.
void PhysicsWorld::Unregister(RigidBody& body) {
    if (!Owns(body))
        return;
    TearDownJointsOf(body);
    RemoveBodyFromWorld(body);
    S(body).native.reset();
    S(body).compound.reset();
    S(body).emptyShape.reset();
    S(body).shapeColliders.clear();
    EraseValue(_bodies, &body);
    EraseValue(_dirtyBodies, &body);
    EraseValue(_clusterDirty, &body);
    std::erase(_pendingImpulses, &body);
    S(body).clusterDirty = false;
    S(body).hasPendingImpulse = false;
    // The entry goes before the colliders are marked: Owns(body) is now false, so SimulatedBodyOn
    // no longer finds this body and MarkDirty does not queue it again.
    _bodyStates.Remove(body.PhysicsEntry());
    // What stays of the object's colliders is static now.
    for (Collider* collider : body.Owner().GetComponents<Collider>()) {
        if (Owns(*collider))
            MarkDirty(*collider);
    }
}

void PhysicsWorld::MarkDirty(RigidBody& body) {
    if (S(body).dirty)
        return;
    S(body).dirty = true;
    _dirtyBodies.push_back(&body);
}

void PhysicsWorld::Register(Collider& collider, PhysicsHandle& handle) {
    if (Owns(collider))
        return;
    DeferredWhileStepping("Adding", collider);
    handle = _colliderStates.Add(*this, _serial);
    S(collider).link = CollisionLink{nullptr, &collider};
    _colliders.push_back(&collider);
    MarkDirty(collider);
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (!Owns(collider))
        return;
    RemoveStandalone(collider);
    if (RigidBody* body = SimulatedBodyOn(collider.Owner())) {
        auto& list = S(*body).shapeColliders;
        if (std::find(list.begin(), list.end(), &collider) != list.end()) {
            // The body's shape refers to this collider's shape: take the body out before the shape goes.
            RemoveBodyFromWorld(*body);
            // The list would otherwise hold a pointer to the departing collider until the rebuild
            // that MarkDirty queues.
            list.clear();
            MarkDirty(*body);
        }
    }
    S(collider).shape.reset();
    EraseValue(_colliders, &collider);
    EraseValue(_dirtyColliders, &collider);
    _colliderStates.Remove(collider.PhysicsEntry());
}

void PhysicsWorld::MarkDirty(Collider& collider) {
    // The body is marked before the early return, so a change to a collider already queued still
    // reaches the body's shape.
    if (RigidBody* body = SimulatedBodyOn(collider.Owner()))
        MarkDirty(*body);
    if (S(collider).dirty)
        return;
    S(collider).dirty = true;
    _dirtyColliders.push_back(&collider);
}

void PhysicsWorld::Register(Joint& joint, PhysicsHandle& handle) {
    if (Owns(joint))
        return;
    DeferredWhileStepping("Adding", joint);
    handle = _jointStates.Add(*this, _serial);
    S(joint).configurable = dynamic_cast<ConfigurableJoint*>(&joint);
    S(joint).reanchor = true;
    _joints.push_back(&joint);
    if (auto* spring = dynamic_cast<SpringJoint*>(&joint))
        _springs.push_back(spring);
    MarkDirty(joint);
}

void PhysicsWorld::Unregister(Joint& joint) {
    if (!Owns(joint))
        return;
    TearDownJoint(joint);
    EraseValue(_joints, &joint);
    if (auto* spring = dynamic_cast<SpringJoint*>(&joint))
        EraseValue(_springs, spring);
    EraseValue(_dirtyJoints, &joint);
    _jointStates.Remove(joint.PhysicsEntry());
}

void PhysicsWorld::JointSettingsChanged(Joint& joint, bool reanchor) {
    if (!Owns(joint))
        return;
    // A pending request to reanchor survives later calls: true followed by false before the next
    // build stays true.
    S(joint).reanchor = S(joint).reanchor || reanchor;
    MarkDirty(joint);
}

void PhysicsWorld::MarkDirty(Joint& joint) {
    if (S(joint).dirty)
        return;
    S(joint).dirty = true;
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
        // Only a body registered with this world counts; an unregistered one is passed over and
        // the search goes on.
        if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && Owns(*body))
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
    // The first pass gives the sweep built objects to work on; the second takes in anything the
    // sweep marks for rebuilding.
    BuildPending();
    SweepTransforms();
    BuildPending();
    // Comes after the builds, so that each impulse goes to the cluster or lone body its member
    // belongs to now.
    ApplyPendingImpulses();
    _stepping = true;
    // Bullet banks dt and runs whole substeps, each calling PreTick and PostTick. With dt 0.025
    // and a substep of 0.01 that would be two, with 0.005 carried over; time that needs more than
    // MaxSubsteps is dropped.
    _dynamics->stepSimulation(dt, MaxSubsteps, SubstepSeconds);
    _stepping = false;
    ApplyDeferredMembership();
    SleepKinematicBodies();
    // Broken joints are dismantled only now because Bullet still works with its constraints during
    // the step. The Ref lets joints destroyed in the meantime be skipped.
    for (const Ref<Joint>& ref : _brokenJoints) {
        if (Joint* joint = ref.Get())
            TearDownJoint(*joint);
    }
    WriteBackTransforms();
    _sweepNeeded = true;
    // Callbacks are the game's time, not the simulation's.
    _stepSecondsTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Runs last: the transforms hold this step's poses and _stepping is false, so components added
    // by callbacks are not deferred.
    DeliverCallbacks();
}

void PhysicsWorld::SleepKinematicBodies() {
    // The step has carried the moves made before it (and woken what they touched); until code
    // moves a kinematic body again it stands still, and a sleeping one keeps its neighbours'
    // islands free to sleep.
    for (RigidBody* body : _bodies) {
        BodyState& state = S(*body);
        btRigidBody* native = state.native.get();
        // Bullet derives a kinematic body's velocity from its movement only while it is awake. A
        // sleeping one would keep its last speed and drag whatever rests on it, so both velocities
        // are cleared.
        if (native && body->IsKinematic() && native->getActivationState() != ISLAND_SLEEPING) {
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
    // Listeners run first, so the velocities recorded below include changes they make.
    OnSubstep.Invoke(timeStep);
    for (RigidBody* body : _bodies) {
        BodyState& state = S(*body);
        const btRigidBody* native = state.native.get();
        // Members are covered by their cluster's velocities, recorded below; a sleeping body keeps
        // the values last recorded.
        if (!native || state.cluster || !native->isActive())
            continue;
        state.velocityBeforeSubstep = ToGlm(native->getLinearVelocity());
        state.angularVelocityBeforeSubstep = ToGlm(native->getAngularVelocity());
    }
    for (const auto& cluster : _clusters) {
        cluster->velocityBeforeSubstep = ToGlm(cluster->body->getLinearVelocity());
        cluster->angularVelocityBeforeSubstep = ToGlm(cluster->body->getAngularVelocity());
    }
    for (Collider* collider : _colliders) {
        const ColliderState& state = S(*collider);
        if (!state.followedBody || !state.object)
            continue;
        // Triggers have their own Bullet object, so it is carried along each substep. The offset
        // is in the body's frame: with the body at (0, 5, 0) and offset (1, 0, 0) the trigger sits
        // at (1, 5, 0), or at (0, 6, 0) once the body has turned 90 degrees about z.
        state.object->setWorldTransform(
            PoseOf(*state.followedBody) *
            btTransform(btQuaternion::getIdentity(), ToBullet(state.builtOffset)));
    }
    for (SpringJoint* spring : _springs) {
        // A spring that breaks during the step can stay built until FixedStep tears it down, so
        // broken is checked as well.
        if (S(*spring).built && !S(*spring).broken)
            ApplySpring(*spring, timeStep);
    }
}

// Runs within stepSimulation, once per substep: the next substep overwrites joint feedback and
// contact manifolds, so loads and contacts are read here.
void PhysicsWorld::AfterSubstep(float /*timeStep*/) {
    ++_substeps;
    CheckJointLoads();
    CollectContacts();
}

}  // namespace Engine
