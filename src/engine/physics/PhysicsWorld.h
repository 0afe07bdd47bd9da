#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsHandle.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsSnapshot.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btDynamicsWorld;
class btCollisionObject;
class btRigidBody;
class btTransform;

namespace Engine {

class Collider;
class RigidBody;
class Joint;
class ConfigurableJoint;
class SpringJoint;

/// How joints marked as rigid welds (ConfigurableJoint::SetRigidWeld) are simulated.
enum class WeldMode : std::int32_t {
    /// Bodies welded together are one Bullet body with a compound shape; one welded to a
    /// kinematic body or to the world does not move until the weld goes.
    Clusters = 0,
    /// Every weld is a constraint solved each substep.
    Joints = 1,
};

/// A set of bodies welded rigidly together, simulated as one Bullet body (owned by PhysicsWorld).
struct PhysicsCluster;
// What the world keeps for each component it simulates (PhysicsState.h).
struct BodyState;
struct ColliderState;
struct JointState;

/// One Bullet world per engine World (`World::GetSystem<PhysicsWorld>()`).
///
/// Every physics step of 0.02 s runs as four substeps of 5 ms with 20 solver iterations: at one
/// 20 ms step a welded stack of parts held by small connector bodies sags and topples, while 5 ms
/// substeps keep its joint error within millimetres. After every substep the world checks joint
/// loads and collects new contacts; after the step it writes dynamic bodies back to their
/// transforms and then delivers collision, trigger and joint-break callbacks, in that order.
///
/// Components register themselves when enabled and leave when disabled; the world owns every
/// Bullet object and the bookkeeping of each component, which holds only its settings and a
/// checked handle to its entry. The Bullet objects are built lazily before the next step or
/// query, so settings made right after AddComponent count.
/// Removal order is always joints, then bodies, then shapes, and the removed body's neighbours
/// are woken. While the world steps (in `OnSubstep`) nothing is added to it or taken out of it:
/// a component enabled or disabled then is an error that is logged, and it is built or taken out
/// right after the step; other pending work waits for the next step or query.
class PhysicsWorld : public WorldSystem {
public:
    /// Simulated time of one substep (s).
    static constexpr float SubstepSeconds = 0.005f;
    /// Most substeps one physics step may run.
    static constexpr int MaxSubsteps = 4;
    /// Solver iterations per substep.
    static constexpr int SolverIterations = 20;
    /// Error reduction of joint limits; locked axes pull back hard.
    static constexpr float JointStopErp = 0.8f;
    /// A body slower than these (m/s, rad/s) for `SleepDelaySeconds` falls asleep with its island.
    static constexpr float SleepLinearSpeed = 0.1f;
    static constexpr float SleepAngularSpeed = 0.1f;
    /// Time at rest before an island sleeps (s); the same for every world of the process.
    static constexpr float SleepDelaySeconds = 1.5f;

    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    void BeginFrame() override;
    void FixedStep(float dt) override;
    void AfterLateUpdate() override;
    void OnObjectDestroying(SceneObject& object) override;
    std::int32_t SystemOrder() const override { return -100; }

    /// Bodies in the simulation.
    std::size_t BodyCount() const;
    /// Colliders registered (static, triggers and parts of bodies).
    std::size_t ColliderCount() const { return _colliders.size(); }
    /// Joints currently tying bodies in the simulation.
    std::size_t JointCount() const;
    /// Collider pairs in contact after the last substep.
    std::size_t ContactPairCount() const { return _contacts.TouchingCount(); }
    /// Substeps simulated since the world was made.
    std::int64_t SubstepCount() const { return _substeps; }
    /// Welded clusters in the simulation.
    std::size_t ClusterCount() const { return _clusters.size(); }
    /// Bullet bodies in the simulation: clusters and the bodies outside them.
    std::size_t NativeBodyCount() const;
    /// Bullet bodies that are awake and not kinematic (what a step pays for).
    std::size_t AwakeNativeBodyCount() const;

    /// How rigid welds are simulated; from the project settings' "welds" unless set here.
    WeldMode Welds() const { return _weldMode; }
    /// Switches the weld mode; the welds are rebuilt before the next step or query.
    void SetWelds(WeldMode mode);

    glm::vec3 Gravity() const { return _gravity; }
    void SetGravity(const glm::vec3& gravity);
    bool QueriesHitTriggers() const { return _queriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

    // Queries (see Physics).
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 LayerMask mask, QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                      const glm::quat& orientation, LayerMask mask,
                                      QueryTriggerInteraction triggers);
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                         QueryTriggerInteraction triggers);
    /// Builds what is pending and picks up transforms moved by code.
    void SyncTransforms();

    /// Invoked inside the step before every substep, with its length (s): forces that must act
    /// through the whole step go here, since Bullet clears applied forces after each step.
    /// Impulses and velocities may be set; bodies, colliders and joints may not come or go.
    Event<float> OnSubstep;
    /// Whether the world is inside its step (the substep callbacks run).
    bool IsStepping() const { return _stepping; }
    /// The world `handle` was made by while that world lives, else nullptr (the entry itself is
    /// checked by the world at each use).
    static PhysicsWorld* Resolve(const PhysicsHandle& handle);

    // For the components: whether the world holds a component's entry, and what it reports.
    bool Owns(const RigidBody& body) const;
    bool Owns(const Collider& collider) const;
    bool Owns(const Joint& joint) const;
    bool IsBodyBuilt(const RigidBody& body) const;
    bool IsBodyInCluster(RigidBody& body);
    /// The entry of a joint this world holds (see Owns).
    const JointState& JointStateOf(const Joint& joint) const { return S(joint); }

    // Snapshots (PhysicsSnapshots.cpp).
    /// Everything the simulation goes on from, for Restore. Not while the world steps.
    PhysicsSnapshot Capture();
    /// Capture, then Restore of what was captured: the simulation goes on from a Bullet world
    /// built from the snapshot alone, as it will after any later Restore of it. A live run on from
    /// here and a run after an undo to here then start alike bit for bit; without this the live
    /// world keeps its contact cache (warm-started impulses) and the pair order it gathered over
    /// time, which no restore can reproduce. Not while the world steps.
    PhysicsSnapshot CaptureAndRebuild();
    /// Whether Restore can put `snapshot` back: every body and collider it holds still exists,
    /// and every joint either exists or can be made again on its object.
    bool CanRestore(const PhysicsSnapshot& snapshot) const;
    /// Puts the simulation back as it was captured: rigid body, collider and joint components
    /// added since are disabled and destroyed, joints destroyed since are made again with their
    /// settings and frames, enabled and kinematic flags, the bodies' transforms (local placement),
    /// velocities and sleep are set back, and the Bullet world is built anew in the captured
    /// order with no contact cache, so that two runs from one snapshot go the same way. Returns
    /// the joints made again; nothing is done (and false returned in `restored`) when
    /// CanRestore is false or the world steps.
    std::vector<RestoredJoint> Restore(const PhysicsSnapshot& snapshot, bool* restored = nullptr);

    /// Contact manifolds the collision pipeline keeps (for benchmarks and diagnostics).
    std::size_t ManifoldCount() const;
    /// Wall-clock seconds spent in FixedStep since the world was made (for benchmarks).
    double StepSecondsTotal() const { return _stepSecondsTotal; }

private:
    friend class RigidBody;
    friend class Collider;
    friend class Joint;
    friend class ConfigurableJoint;

    // Body state for RigidBody, answering for the body's own point when it is in a cluster.
    bool BodyPose(RigidBody& body, glm::vec3& position, glm::quat& rotation);
    glm::vec3 BodyVelocity(RigidBody& body);
    glm::vec3 BodyAngularVelocity(RigidBody& body);
    void SetBodyVelocity(RigidBody& body, const glm::vec3& velocity);
    void SetBodyAngularVelocity(RigidBody& body, const glm::vec3& angularVelocity);
    void AddBodyImpulse(RigidBody& body, const glm::vec3& impulse, const glm::vec3& angularImpulse);
    bool IsBodySleeping(RigidBody& body);
    void SetBodySleeping(RigidBody& body, bool sleeping);

    // Called by the components.
    /// While the world steps: logs that `request` for `component` waits until the step is over,
    /// keeps the component to be looked at again right after it (a removal is carried out then,
    /// an addition is built then), and returns true. False (nothing done) otherwise.
    bool DeferredWhileStepping(const char* request, Component& component);
    /// Registers or unregisters what was enabled or disabled during the step, as it is now.
    void ApplyDeferredMembership();
    // Registering fills the component's handle with its new entry.
    void Register(RigidBody& body, PhysicsHandle& handle);
    void Unregister(RigidBody& body);
    void MarkDirty(RigidBody& body);
    void Register(Collider& collider, PhysicsHandle& handle);
    void Unregister(Collider& collider);
    void MarkDirty(Collider& collider);
    void Register(Joint& joint, PhysicsHandle& handle);
    void Unregister(Joint& joint);
    void MarkDirty(Joint& joint);
    /// A joint's settings changed; with `reanchor` it is anchored again where its bodies are.
    void JointSettingsChanged(Joint& joint, bool reanchor);

    // The entries.
    BodyState& S(const RigidBody& body) const;
    ColliderState& S(const Collider& collider) const;
    JointState& S(const Joint& joint) const;
    /// Builds `body` now if it is pending (for reads and impulses right after creation).
    void EnsureBuilt(RigidBody& body);
    /// Moves `body` to where its transform is now, keeping its velocity.
    void Teleport(RigidBody& body);

    // Building.
    void BuildPending();
    void SweepTransforms();
    RigidBody* SimulatedBodyOn(const SceneObject& object) const;
    void RebuildColliderShape(Collider& collider);
    void PlaceStandalone(Collider& collider);
    void RemoveStandalone(Collider& collider);
    void RebuildBody(RigidBody& body);
    void ApplyBodyProperties(RigidBody& body);
    void RemoveBodyFromWorld(RigidBody& body);
    void TearDownJointsOf(RigidBody& body);
    void WakeNeighbours(btCollisionObject& object);
    void BuildJoint(Joint& joint);
    void TearDownJoint(Joint& joint);
    void BuildConfigurable(ConfigurableJoint& joint, RigidBody& own, RigidBody* connected);
    bool QualifiesAsWeld(const ConfigurableJoint& joint, const RigidBody& own,
                         const RigidBody* connected) const;

    // Clusters (PhysicsClusters.cpp).
    /// The Bullet body that carries `body`: its cluster's, or its own.
    btRigidBody* SimBody(const RigidBody& body) const;
    /// Where `body`'s own frame sits in its Bullet body's frame (identity outside a cluster).
    btTransform FrameInSimBody(const RigidBody& body) const;
    /// The world pose of `body`'s own frame (m).
    btTransform PoseOf(const RigidBody& body) const;
    void MarkClusterDirty(RigidBody& body);
    /// Whether code moved the body's transform since the world last placed or read it.
    bool MovedByCode(const RigidBody& body) const;
    /// Takes the cluster out of the simulation now, leaving each member's own Bullet body with
    /// its pose and the velocity of its point; the members are grouped again by the cluster pass.
    void DissolveCluster(PhysicsCluster& cluster);
    /// Groups the bodies marked dirty (and everything welded to them) into clusters again.
    void FormClusters();
    void BuildCluster(const std::vector<RigidBody*>& members, RigidBody* anchor, bool grounded);
    void AddStandaloneBody(RigidBody& body);
    void FollowAnchor(RigidBody& anchor);
    /// Gives cluster members' waiting impulses to the bodies that carry them now.
    void ApplyPendingImpulses();

    /// Makes the Bullet world, empty (construction and Restore).
    void CreateDynamics();
    /// Takes every Bullet object out and forgets what was built; the components stay registered.
    void ClearSimulation();
    /// Builds every registered component again in registration order (Restore).
    void RebuildSimulation(const PhysicsSnapshot& snapshot);

    // Stepping.
    static void PreTick(btDynamicsWorld* world, float timeStep);
    static void PostTick(btDynamicsWorld* world, float timeStep);
    void BeforeSubstep(float timeStep);
    void AfterSubstep(float timeStep);
    void ApplySpring(SpringJoint& joint, float timeStep);
    void CheckJointLoads();
    void CollectContacts();
    void WriteBackTransforms();
    void SleepKinematicBodies();
    void DeliverCallbacks();

    struct RayCallback;
    struct OverlapCallback;
    Collider* ColliderOf(const btCollisionObject& object, int childIndex) const;
    bool PassesFilter(const btCollisionObject& object, LayerMask mask, bool triggers) const;
    bool ChildPasses(const btCollisionObject& object, int child, LayerMask mask) const;
    void PrepareForQuery();
    bool HitTriggers(QueryTriggerInteraction triggers) const;
    std::vector<Collider*> Overlap(btCollisionObject& probe, LayerMask mask,
                                   QueryTriggerInteraction triggers);

    struct ContactEvent {
        Ref<Collider> a;
        Ref<Collider> b;
        glm::vec3 point{0.0f};
        glm::vec3 normalOnB{0.0f};  // from b towards a
        glm::vec3 velocityA{0.0f};  // at the point, just before the substep
        glm::vec3 velocityB{0.0f};
    };

    World& _world;
    std::uint32_t _serial = 0;  // this world among all made in the process
    PhysicsSlots<BodyState> _bodyStates;
    PhysicsSlots<ColliderState> _colliderStates;
    PhysicsSlots<JointState> _jointStates;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _dynamics;
    glm::vec3 _gravity{0.0f, -9.81f, 0.0f};
    WeldMode _weldMode = WeldMode::Clusters;
    bool _queriesHitTriggers = true;
    bool _sweepNeeded = true;
    bool _stepping = false;
    std::int64_t _substeps = 0;
    double _stepSecondsTotal = 0.0;

    // Registered components, in registration order.
    std::vector<RigidBody*> _bodies;
    std::vector<Collider*> _colliders;
    std::vector<Joint*> _joints;
    std::vector<SpringJoint*> _springs;
    // Pending rebuilds.
    std::vector<RigidBody*> _dirtyBodies;
    std::vector<Collider*> _dirtyColliders;
    std::vector<Joint*> _dirtyJoints;

    // Clusters in the order they were formed, the joints built as rigid welds, and the bodies
    // whose clusters are to be formed again.
    std::vector<std::unique_ptr<PhysicsCluster>> _clusters;
    std::vector<ConfigurableJoint*> _welds;
    std::vector<RigidBody*> _clusterDirty;
    std::vector<RigidBody*> _pendingImpulses;

    ContactTracker _contacts;
    std::vector<ContactEvent> _candidateEvents;  // of the substep, one per sighting that may enter
    std::vector<ContactEvent> _contactEvents;    // entered during the step, delivered after it
    std::vector<ContactEvent> _deliveredEvents;
    std::vector<Ref<Joint>> _brokenJoints;
    std::vector<Ref<Joint>> _deliveredBreaks;
    std::vector<Ref<Component>> _deferredMembership;  // enabled or disabled during the step
};

}  // namespace Engine
