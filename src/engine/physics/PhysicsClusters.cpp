// Welded clusters: bodies held together by rigid welds move as one Bullet body with a compound
// shape. The members keep their own RigidBody components, colliders and transforms; their own
// Bullet bodies stay out of the world while they are in a cluster and carry their state (pose and
// the velocity of their point) across the moments when clusters are taken apart and formed again.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsCluster.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

using namespace PhysicsInternals;

namespace {

// Smallest principal moment a cluster is given (kg·m²), so a degenerate shape cannot divide by 0.
constexpr float MinimumInertia = 1e-6f;
// The principal axes are found by Jacobi rotations until the off-diagonal terms are this small
// relative to the diagonal.
constexpr float PrincipalAxisTolerance = 1e-6f;
constexpr int PrincipalAxisSteps = 24;

float BodyMass(const RigidBody& body) {
    return std::max(body.Mass(), MinimumMass);
}

btMatrix3x3 Diagonal(const btVector3& v) {
    return btMatrix3x3(v.x(), 0, 0, 0, v.y(), 0, 0, 0, v.z());
}

}  // namespace

bool PhysicsWorld::MovedByCode(const RigidBody& body) const {
    const Transform& transform = body.GetTransform();
    return transform.Position() != S(body).syncedPosition || transform.Rotation() != S(body).syncedRotation;
}

// --- Where a body is ------------------------------------------------------------------------

btRigidBody* PhysicsWorld::SimBody(const RigidBody& body) const {
    if (S(body).cluster)
        return S(body).cluster->body.get();
    return S(body).native.get();
}

btTransform PhysicsWorld::FrameInSimBody(const RigidBody& body) const {
    if (!S(body).cluster)
        return btTransform::getIdentity();
    return ToBullet(S(body).clusterOffsetPosition, S(body).clusterOffsetRotation);
}

btTransform PhysicsWorld::PoseOf(const RigidBody& body) const {
    if (S(body).cluster)
        return S(body).cluster->body->getWorldTransform() * FrameInSimBody(body);
    return S(body).native ? S(body).native->getWorldTransform() : btTransform::getIdentity();
}

std::size_t PhysicsWorld::NativeBodyCount() const {
    std::size_t count = _clusters.size();
    for (const RigidBody* body : _bodies) {
        if (!S(*body).cluster && S(*body).native && S(*body).native->isInWorld())
            ++count;
    }
    return count;
}

std::size_t PhysicsWorld::AwakeNativeBodyCount() const {
    auto awake = [](const btRigidBody& body) {
        return !body.isStaticOrKinematicObject() && body.getActivationState() != ISLAND_SLEEPING;
    };
    std::size_t count = 0;
    for (const auto& cluster : _clusters) {
        if (awake(*cluster->body))
            ++count;
    }
    for (const RigidBody* body : _bodies) {
        if (!S(*body).cluster && S(*body).native && S(*body).native->isInWorld() && awake(*S(*body).native))
            ++count;
    }
    return count;
}

void PhysicsWorld::SetWelds(WeldMode mode) {
    if (_weldMode == mode)
        return;
    if (_stepping) {
        Log::Error(
            "Switching the weld mode while the physics world is in its step is refused. Make such "
            "changes after the step (in FixedUpdate or Update).");
        return;
    }
    _weldMode = mode;
    for (Joint* joint : _joints) {
        if (auto* configurable = S(*joint).configurable; configurable && configurable->RigidWeld())
            MarkDirty(*joint);
    }
}

bool PhysicsWorld::QualifiesAsWeld(const ConfigurableJoint& joint, const RigidBody& own,
                                   const RigidBody* connected) const {
    if (_weldMode != WeldMode::Clusters || !joint.RigidWeld() || !joint.LocksEveryAxis())
        return false;
    if (joint.BreakForce() != Joint::Infinity || joint.BreakTorque() != Joint::Infinity)
        return false;
    // Between two bodies that never move there is nothing to hold.
    return !own.IsKinematic() || (connected && !connected->IsKinematic());
}

// --- Taking clusters apart and forming them --------------------------------------------------

void PhysicsWorld::MarkClusterDirty(RigidBody& body) {
    if (S(body).clusterDirty || !Owns(body))
        return;
    S(body).clusterDirty = true;
    _clusterDirty.push_back(&body);
}

void PhysicsWorld::DissolveCluster(PhysicsCluster& cluster) {
    btRigidBody& native = *cluster.body;
    // Constraints holding the cluster's body go first; they are rebuilt where they held.
    for (Joint* joint : _joints) {
        auto* configurable = S(*joint).configurable;
        if (!configurable || !S(*configurable).constraint)
            continue;
        const btGeneric6DofSpring2Constraint& constraint = *S(*configurable).constraint;
        if (&constraint.getRigidBodyA() == &native || &constraint.getRigidBodyB() == &native) {
            TearDownJoint(*joint);
            S(*configurable).keepFrames = true;
            MarkDirty(*joint);
        }
    }
    if (native.isInWorld()) {
        WakeNeighbours(native);
        _dynamics->removeRigidBody(&native);
    }
    const bool moving = !cluster.grounded;
    const btVector3 velocity = moving ? native.getLinearVelocity() : btVector3(0, 0, 0);
    const btVector3 spin = moving ? native.getAngularVelocity() : btVector3(0, 0, 0);
    const btVector3 centre = native.getCenterOfMassPosition();
    for (RigidBody* member : cluster.members) {
        btTransform pose = native.getWorldTransform() * FrameInSimBody(*member);
        if (MovedByCode(*member)) {
            const Transform& transform = member->GetTransform();
            pose = ToBullet(transform.Position(), transform.Rotation());
        }
        btRigidBody& own = *S(*member).native;
        own.setCenterOfMassTransform(pose);
        own.setInterpolationWorldTransform(pose);
        // A piece starts with the velocity its point had in the cluster: v + ω × r.
        own.setLinearVelocity(velocity + spin.cross(pose.getOrigin() - centre));
        own.setAngularVelocity(spin);
        S(*member).cluster = nullptr;
        S(*member).writtenPosition = ToGlm(pose.getOrigin());
        S(*member).writtenRotation = ToGlm(pose.getRotation());
        MarkClusterDirty(*member);
    }
    auto it =
        std::find_if(_clusters.begin(), _clusters.end(),
                     [&](const std::unique_ptr<PhysicsCluster>& entry) { return entry.get() == &cluster; });
    if (it != _clusters.end())
        _clusters.erase(it);
}

void PhysicsWorld::FormClusters() {
    // Everything welded to a dirty body belongs to the same new cluster: take apart the clusters
    // of dirty bodies (which marks all their members) until no weld leads from a dirty body
    // into a cluster still standing.
    for (bool again = true; again;) {
        again = false;
        for (std::size_t i = 0; i < _clusterDirty.size(); ++i) {
            if (PhysicsCluster* cluster = S(*_clusterDirty[i]).cluster)
                DissolveCluster(*cluster);
        }
        for (ConfigurableJoint* weld : _welds) {
            RigidBody* ends[2] = {S(*weld).weldOwn, S(*weld).weldConnected};
            for (int k = 0; k < 2; ++k) {
                RigidBody* other = ends[1 - k];
                if (ends[k] && S(*ends[k]).clusterDirty && other && S(*other).cluster) {
                    DissolveCluster(*S(*other).cluster);
                    again = true;
                }
            }
        }
    }

    // The dirty dynamic bodies in registration order are the nodes; welds unite them.
    std::vector<RigidBody*> nodes;
    for (RigidBody* body : _bodies) {
        if (S(*body).clusterDirty && S(*body).native && !body->IsKinematic()) {
            S(*body).clusterNode = static_cast<int>(nodes.size());
            nodes.push_back(body);
        }
    }
    std::vector<int> parent(nodes.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&](int node) {
        while (parent[static_cast<std::size_t>(node)] != node) {
            auto& up = parent[static_cast<std::size_t>(node)];
            up = parent[static_cast<std::size_t>(up)];
            node = up;
        }
        return node;
    };
    std::vector<char> welded(nodes.size(), 0);
    std::vector<RigidBody*> anchorOf(nodes.size(), nullptr);
    std::vector<char> groundedNode(nodes.size(), 0);
    for (ConfigurableJoint* weld : _welds) {
        RigidBody* a = S(*weld).weldOwn;
        RigidBody* b = S(*weld).weldConnected;
        const int na = a ? S(*a).clusterNode : -1;
        const int nb = b ? S(*b).clusterNode : -1;
        if (na >= 0 && nb >= 0) {
            welded[static_cast<std::size_t>(na)] = welded[static_cast<std::size_t>(nb)] = 1;
            const int ra = root(na);
            const int rb = root(nb);
            // The earlier body stays the root, so the grouping does not depend on weld order.
            parent[static_cast<std::size_t>(std::max(ra, rb))] = std::min(ra, rb);
            continue;
        }
        // A weld to a kinematic body or to the world grounds the body at the other end.
        const int node = na >= 0 ? na : nb;
        RigidBody* anchor = na >= 0 ? b : a;
        if (node < 0 || (anchor && !anchor->IsKinematic()))
            continue;
        welded[static_cast<std::size_t>(node)] = 1;
        if (!groundedNode[static_cast<std::size_t>(node)]) {
            groundedNode[static_cast<std::size_t>(node)] = 1;
            anchorOf[static_cast<std::size_t>(node)] = anchor;
        }
    }

    std::vector<std::vector<RigidBody*>> groups(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (welded[i])
            groups[static_cast<std::size_t>(root(static_cast<int>(i)))].push_back(nodes[i]);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::vector<RigidBody*>& group = groups[i];
        if (group.empty())
            continue;
        bool grounded = false;
        RigidBody* anchor = nullptr;
        for (RigidBody* member : group) {
            const auto node = static_cast<std::size_t>(S(*member).clusterNode);
            if (groundedNode[node] && !grounded) {
                grounded = true;
                anchor = anchorOf[node];
            }
        }
        BuildCluster(group, anchor, grounded);
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (!welded[i])
            AddStandaloneBody(*nodes[i]);
    }

    // Constraints and riding triggers of the bodies that moved between Bullet bodies are built
    // again against the bodies that carry them now.
    for (Joint* joint : _joints) {
        auto* configurable = S(*joint).configurable;
        if (!configurable || S(*configurable).welded || !S(*joint).built)
            continue;
        const RigidBody* own = SimulatedBodyOn(joint->Owner());
        const RigidBody* connected = joint->ConnectedBody();
        const bool touched = (own && S(*own).clusterDirty) || (connected && S(*connected).clusterDirty);
        if (touched) {
            TearDownJoint(*joint);
            S(*configurable).keepFrames = true;
            MarkDirty(*joint);
        }
    }
    for (Collider* collider : _colliders) {
        if (S(*collider).followedBody && S(*S(*collider).followedBody).clusterDirty && S(*collider).object) {
            RemoveStandalone(*collider);
            PlaceStandalone(*collider);
        }
    }
    for (RigidBody* body : _clusterDirty) {
        S(*body).clusterDirty = false;
        S(*body).clusterNode = -1;
    }
    _clusterDirty.clear();
}

void PhysicsWorld::BuildCluster(const std::vector<RigidBody*>& members, RigidBody* anchor, bool grounded) {
    auto cluster = std::make_unique<PhysicsCluster>();
    cluster->members = members;
    cluster->grounded = grounded;
    cluster->anchor = anchor;

    // Mass, centre of mass, and the inertia tensor about it in world axes (each member's own
    // inertia turned into world axes, plus the parallel-axis term).
    float mass = 0.0f;
    btVector3 centre(0, 0, 0);
    float gravityMass = 0.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    for (RigidBody* member : members) {
        const float m = BodyMass(*member);
        mass += m;
        centre += m * S(*member).native->getWorldTransform().getOrigin();
        if (member->UseGravity())
            gravityMass += m;
        drag += m * member->Drag();
        angularDrag += m * member->AngularDrag();
    }
    centre /= mass;
    btMatrix3x3 inertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    btVector3 momentum(0, 0, 0);
    btVector3 angularMomentum(0, 0, 0);
    for (RigidBody* member : members) {
        const btRigidBody& own = *S(*member).native;
        const float m = BodyMass(*member);
        const btMatrix3x3& basis = own.getWorldTransform().getBasis();
        const btMatrix3x3 local = basis * Diagonal(own.getLocalInertia()) * basis.transpose();
        const btVector3 d = own.getWorldTransform().getOrigin() - centre;
        const btMatrix3x3 shift =
            Diagonal(btVector3(1, 1, 1) * d.length2()) -
            btMatrix3x3(d.x() * d.x(), d.x() * d.y(), d.x() * d.z(), d.y() * d.x(), d.y() * d.y(),
                        d.y() * d.z(), d.z() * d.x(), d.z() * d.y(), d.z() * d.z());
        inertia = inertia + local + shift * m;
        momentum += m * own.getLinearVelocity();
        angularMomentum += local * own.getAngularVelocity() + d.cross(m * own.getLinearVelocity());
    }
    const btMatrix3x3 worldInertia = inertia;
    btMatrix3x3 axes;
    inertia.diagonalize(axes, PrincipalAxisTolerance, PrincipalAxisSteps);
    const btVector3 principal(std::max(inertia[0][0], MinimumInertia),
                              std::max(inertia[1][1], MinimumInertia),
                              std::max(inertia[2][2], MinimumInertia));
    btQuaternion orientation;
    axes.getRotation(orientation);
    const btTransform frame(orientation.normalized(), centre);
    const btTransform toFrame = frame.inverse();

    // The compound: every member's colliders, placed in the cluster's frame.
    std::size_t childCount = 0;
    for (RigidBody* member : members)
        childCount += S(*member).shapeColliders.size();
    cluster->shape = std::make_unique<btCompoundShape>(childCount > 8, static_cast<int>(childCount));
    std::uint32_t layers = 0;
    for (RigidBody* member : members) {
        const btTransform inFrame = toFrame * S(*member).native->getWorldTransform();
        S(*member).clusterOffsetPosition = ToGlm(inFrame.getOrigin());
        S(*member).clusterOffsetRotation = ToGlm(inFrame.getRotation());
        const std::int32_t layer = member->Owner().Layer();
        if (layer >= 0 && layer < 32)
            layers |= 1u << layer;
        for (Collider* collider : S(*member).shapeColliders) {
            cluster->shape->addChildShape(
                inFrame * btTransform(btQuaternion::getIdentity(), ToBullet(S(*collider).builtOffset)),
                S(*collider).shape.get());
            cluster->children.push_back(collider);
        }
    }
    if (childCount == 0) {
        cluster->emptyShape = std::make_unique<btEmptyShape>();
        cluster->shape->addChildShape(btTransform::getIdentity(), cluster->emptyShape.get());
        cluster->children.push_back(nullptr);
    }
    cluster->layers = layers;

    btRigidBody::btRigidBodyConstructionInfo info(grounded ? 0.0f : mass, nullptr, cluster->shape.get(),
                                                  grounded ? btVector3(0, 0, 0) : principal);
    cluster->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *cluster->body;
    cluster->link.cluster = cluster.get();
    body.setUserPointer(&cluster->link);
    body.setCenterOfMassTransform(frame);
    body.setSleepingThresholds(SleepLinearSpeed, SleepAngularSpeed);
    body.setDamping(DampingFor(drag / mass), DampingFor(angularDrag / mass));
    if (grounded) {
        body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                               ~btCollisionObject::CF_STATIC_OBJECT);
        if (anchor && S(*anchor).native)
            cluster->inAnchor = S(*anchor).native->getWorldTransform().inverse() * frame;
        else
            cluster->inAnchor = frame;
    } else {
        body.setLinearVelocity(momentum / mass);
        body.setAngularVelocity(worldInertia.inverse() * angularMomentum);
    }
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    _dynamics->addRigidBody(&body);
    body.setGravity(grounded ? btVector3(0, 0, 0) : ToBullet(_gravity) * (gravityMass / mass));
    if (grounded) {
        body.setActivationState(ISLAND_SLEEPING);
    } else {
        body.activate(true);
    }

    for (RigidBody* member : members) {
        if (S(*member).native->isInWorld())
            _dynamics->removeRigidBody(S(*member).native.get());
        S(*member).cluster = cluster.get();
        const Transform& transform = member->GetTransform();
        S(*member).syncedPosition = transform.Position();
        S(*member).syncedRotation = transform.Rotation();
    }
    // A grounded cluster stands where its members were placed: their transforms stay as they are.
    cluster->moved = !grounded;
    _clusters.push_back(std::move(cluster));
}

void PhysicsWorld::AddStandaloneBody(RigidBody& body) {
    btRigidBody& native = *S(body).native;
    if (native.isInWorld())
        return;
    _dynamics->addRigidBody(&native);
    if (!body.UseGravity())
        native.setGravity(btVector3(0, 0, 0));
    native.activate(true);
    const Transform& transform = body.GetTransform();
    S(body).syncedPosition = transform.Position();
    S(body).syncedRotation = transform.Rotation();
    // Its transform is written from the body's pose after the next step.
    S(body).writtenPosition = glm::vec3(std::numeric_limits<float>::quiet_NaN());
}

void PhysicsWorld::FollowAnchor(RigidBody& anchor) {
    for (const auto& cluster : _clusters) {
        if (cluster->anchor != &anchor || !S(anchor).native)
            continue;
        btRigidBody& body = *cluster->body;
        // Kinematic: the interpolation pose stays behind, so the step derives the velocity.
        body.setWorldTransform(S(anchor).native->getWorldTransform() * cluster->inAnchor);
        body.activate(true);
        _dynamics->updateSingleAabb(&body);
        cluster->moved = true;
    }
}

// --- Body state for RigidBody ------------------------------------------------------------------

bool PhysicsWorld::BodyPose(RigidBody& body, glm::vec3& position, glm::quat& rotation) {
    EnsureBuilt(body);
    if (!S(body).native)
        return false;
    const btTransform pose = PoseOf(body);
    position = ToGlm(pose.getOrigin());
    rotation = ToGlm(pose.getRotation());
    return true;
}

namespace {

// The inverse inertia of a member's own body in world axes, at the member's pose.
btMatrix3x3 MemberInverseInertia(const btRigidBody& own, const btTransform& pose) {
    const btMatrix3x3& basis = pose.getBasis();
    return basis * Diagonal(own.getInvInertiaDiagLocal()) * basis.transpose();
}

}  // namespace

glm::vec3 PhysicsWorld::BodyVelocity(RigidBody& body) {
    EnsureBuilt(body);
    const btRigidBody* native = SimBody(body);
    if (!native)
        return glm::vec3(0.0f);
    btVector3 velocity = native->getLinearVelocity();
    if (S(body).cluster) {
        const btVector3 arm = PoseOf(body).getOrigin() - native->getCenterOfMassPosition();
        velocity += native->getAngularVelocity().cross(arm);
    }
    // A push still waiting for the step shows on the body itself, as it would on a jointed body.
    if (S(body).hasPendingImpulse)
        velocity += ToBullet(S(body).pendingImpulse) * S(body).native->getInvMass();
    return ToGlm(velocity);
}

glm::vec3 PhysicsWorld::BodyAngularVelocity(RigidBody& body) {
    EnsureBuilt(body);
    const btRigidBody* native = SimBody(body);
    if (!native)
        return glm::vec3(0.0f);
    btVector3 spin = native->getAngularVelocity();
    if (S(body).hasPendingImpulse)
        spin += MemberInverseInertia(*S(body).native, PoseOf(body)) * ToBullet(S(body).pendingAngularImpulse);
    return ToGlm(spin);
}

void PhysicsWorld::ApplyPendingImpulses() {
    // Pushes wait here through every split and re-forming of the frame (a blast breaks its
    // connectors one after another), and go to whatever carries the body now: its piece at the
    // body's point, or the body alone. A cluster still welded to the ground holds.
    for (RigidBody* body : _pendingImpulses) {
        if (!S(*body).hasPendingImpulse)
            continue;
        S(*body).hasPendingImpulse = false;
        if (!S(*body).native || body->IsKinematic())
            continue;
        if (const PhysicsCluster* cluster = S(*body).cluster) {
            if (cluster->grounded)
                continue;
            btRigidBody& native = *cluster->body;
            native.applyImpulse(ToBullet(S(*body).pendingImpulse),
                                PoseOf(*body).getOrigin() - native.getCenterOfMassPosition());
            native.applyTorqueImpulse(ToBullet(S(*body).pendingAngularImpulse));
            native.activate(true);
            continue;
        }
        btRigidBody& native = *S(*body).native;
        if (!native.isInWorld() || native.isStaticOrKinematicObject())
            continue;
        native.applyCentralImpulse(ToBullet(S(*body).pendingImpulse));
        native.applyTorqueImpulse(ToBullet(S(*body).pendingAngularImpulse));
        native.activate(true);
    }
    _pendingImpulses.clear();
}

void PhysicsWorld::SetBodyVelocity(RigidBody& body, const glm::vec3& velocity) {
    EnsureBuilt(body);
    btRigidBody* native = SimBody(body);
    if (!native || body.IsKinematic() || native->isStaticOrKinematicObject())
        return;
    btVector3 linear = ToBullet(velocity);
    if (S(body).cluster) {
        // The body's own point gets the velocity; the cluster keeps turning as it did.
        const btVector3 arm = PoseOf(body).getOrigin() - native->getCenterOfMassPosition();
        linear -= native->getAngularVelocity().cross(arm);
    }
    native->setLinearVelocity(linear);
    native->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(RigidBody& body, const glm::vec3& angularVelocity) {
    EnsureBuilt(body);
    btRigidBody* native = SimBody(body);
    if (!native || body.IsKinematic() || native->isStaticOrKinematicObject())
        return;
    native->setAngularVelocity(ToBullet(angularVelocity));
    native->activate(true);
}

void PhysicsWorld::AddBodyImpulse(RigidBody& body, const glm::vec3& impulse,
                                  const glm::vec3& angularImpulse) {
    EnsureBuilt(body);
    btRigidBody* native = SimBody(body);
    if (!native || body.IsKinematic())
        return;
    if (S(body).cluster) {
        // Applied before the next step to whatever carries the body then: the cluster at the
        // body's own point, or a piece of its own if welds break first (ApplyPendingImpulses).
        if (!S(body).hasPendingImpulse) {
            S(body).hasPendingImpulse = true;
            S(body).pendingImpulse = glm::vec3(0.0f);
            S(body).pendingAngularImpulse = glm::vec3(0.0f);
            _pendingImpulses.push_back(&body);
        }
        S(body).pendingImpulse += impulse;
        S(body).pendingAngularImpulse += angularImpulse;
        return;
    }
    if (native->isStaticOrKinematicObject())
        return;
    native->applyCentralImpulse(ToBullet(impulse));
    native->applyTorqueImpulse(ToBullet(angularImpulse));
    native->activate(true);
}

bool PhysicsWorld::IsBodySleeping(RigidBody& body) {
    EnsureBuilt(body);
    const btRigidBody* native = SimBody(body);
    return native && native->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SetBodySleeping(RigidBody& body, bool sleeping) {
    EnsureBuilt(body);
    btRigidBody* native = SimBody(body);
    if (!native)
        return;
    if (!sleeping) {
        native->activate(true);
        return;
    }
    if (body.IsKinematic() || native->isStaticOrKinematicObject())
        return;
    native->setLinearVelocity(btVector3(0, 0, 0));
    native->setAngularVelocity(btVector3(0, 0, 0));
    native->setActivationState(ISLAND_SLEEPING);
}

}  // namespace Engine
