// Snapshots: capturing what the simulation goes on from, and putting it back by building the
// Bullet world anew in the captured order, so that a run from a restored snapshot does not
// depend on what happened between the capture and the restore.

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsCluster.h"
#include "engine/physics/PhysicsInternals.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {

namespace {

// A component the snapshot holds, or one that may stand in for it.
template <typename T>
bool Usable(const Ref<T>& ref) {
    T* component = ref.Get();
    return component && !component->PendingDestroy() && !component->Owner().PendingDestroy();
}

// Puts `list` in the order of `order` (entries not in it keep their order, at the end).
template <typename T>
void Reorder(std::vector<T*>& list, const std::vector<T*>& order) {
    std::vector<T*> sorted;
    sorted.reserve(list.size());
    for (T* entry : order) {
        if (std::find(list.begin(), list.end(), entry) != list.end() &&
            std::find(sorted.begin(), sorted.end(), entry) == sorted.end())
            sorted.push_back(entry);
    }
    for (T* entry : list) {
        if (std::find(sorted.begin(), sorted.end(), entry) == sorted.end())
            sorted.push_back(entry);
    }
    list = std::move(sorted);
}

}  // namespace

PhysicsSnapshot PhysicsWorld::Capture() {
    PhysicsSnapshot snapshot;
    if (_stepping) {
        Log::Error("A physics snapshot cannot be captured while the physics world is in its step.");
        return snapshot;
    }
    BuildPending();
    // Registered components in registration order, then the others in query order.
    std::vector<RigidBody*> bodies = _bodies;
    for (RigidBody* body : _world.FindAll<RigidBody>(Include::Inactive)) {
        if (std::find(bodies.begin(), bodies.end(), body) == bodies.end())
            bodies.push_back(body);
    }
    // What is already on its way out (destroyed this frame) is not part of the moment.
    std::erase_if(
        bodies, [](const RigidBody* body) { return !Usable(Ref<RigidBody>(const_cast<RigidBody*>(body))); });
    for (RigidBody* body : bodies) {
        PhysicsSnapshot::Body& entry = snapshot.bodies.emplace_back();
        entry.body = Ref<RigidBody>(body);
        entry.enabled = body->Enabled();
        entry.kinematic = body->IsKinematic();
        entry.localPosition = body->GetTransform().LocalPosition();
        entry.localRotation = body->GetTransform().LocalRotation();
        entry.registered = Owns(*body);
        if (!entry.registered || !S(*body).native)
            continue;
        entry.velocity = BodyVelocity(*body);
        entry.angularVelocity = BodyAngularVelocity(*body);
        const btRigidBody* native = SimBody(*body);
        entry.activationState = native->getActivationState();
        entry.deactivationTime = native->getDeactivationTime();
    }
    std::vector<Collider*> colliders = _colliders;
    for (Collider* collider : _world.FindAll<Collider>(Include::Inactive)) {
        if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    std::erase_if(colliders,
                  [](const Collider* c) { return !Usable(Ref<Collider>(const_cast<Collider*>(c))); });
    for (Collider* collider : colliders)
        snapshot.colliders.push_back({Ref<Collider>(collider), collider->Enabled(), Owns(*collider)});
    std::vector<Joint*> joints = _joints;
    for (Joint* joint : _world.FindAll<Joint>(Include::Inactive)) {
        if (std::find(joints.begin(), joints.end(), joint) == joints.end())
            joints.push_back(joint);
    }
    std::erase_if(joints, [](const Joint* joint) { return !Usable(Ref<Joint>(const_cast<Joint*>(joint))); });
    for (Joint* joint : joints) {
        PhysicsSnapshot::JointEntry& entry = snapshot.joints.emplace_back();
        entry.joint = Ref<Joint>(joint);
        entry.instanceId = joint->InstanceId();
        entry.owner = Ref<SceneObject>(&joint->Owner());
        entry.connectedBody = Ref<RigidBody>(joint->ConnectedBody());
        entry.namedConnectedBody = joint->HasConnectedBody();
        entry.enabled = joint->Enabled();
        entry.registered = Owns(*joint);
        if (auto* configurable = dynamic_cast<ConfigurableJoint*>(joint)) {
            entry.configurable = true;
            entry.settings = configurable->CurrentSettings();
        }
        if (entry.registered && S(*joint).hasFrameB) {
            entry.hasFrameB = true;
            entry.frameBPosition = S(*joint).frameBPosition;
            entry.frameBRotation = S(*joint).frameBRotation;
        }
    }
    snapshot.contacts = _contacts.Remember();
    snapshot.substeps = _substeps;
    return snapshot;
}

PhysicsSnapshot PhysicsWorld::CaptureAndRebuild() {
    PhysicsSnapshot snapshot = Capture();
    if (!_stepping)
        Restore(snapshot);
    return snapshot;
}

bool PhysicsWorld::CanRestore(const PhysicsSnapshot& snapshot) const {
    for (const PhysicsSnapshot::Body& entry : snapshot.bodies) {
        if (!Usable(entry.body))
            return false;
    }
    for (const PhysicsSnapshot::ColliderEntry& entry : snapshot.colliders) {
        if (!Usable(entry.collider))
            return false;
    }
    for (const PhysicsSnapshot::JointEntry& entry : snapshot.joints) {
        if (Usable(entry.joint))
            continue;
        // Only a configurable joint is made again, on its object, to its body if it named one.
        const SceneObject* owner = entry.owner.Get();
        if (!entry.configurable || !owner || owner->PendingDestroy())
            return false;
        if (entry.namedConnectedBody && !Usable(entry.connectedBody))
            return false;
    }
    return true;
}

std::vector<RestoredJoint> PhysicsWorld::Restore(const PhysicsSnapshot& snapshot, bool* restored) {
    std::vector<RestoredJoint> remade;
    if (restored)
        *restored = false;
    if (_stepping) {
        Log::Error("A physics snapshot cannot be restored while the physics world is in its step.");
        return remade;
    }
    if (!CanRestore(snapshot)) {
        Log::Warning(
            "A physics snapshot cannot be restored: a body, collider or joint object it holds is gone.");
        return remade;
    }

    // Components that came after the capture leave the simulation now, and the world now too
    // unless it is walking its objects (then at the end of the frame): a move made right after
    // the restore must not find a loose bolt's old body still on it.
    std::unordered_set<const Component*> held;
    for (const auto& entry : snapshot.bodies)
        held.insert(entry.body.Get());
    for (const auto& entry : snapshot.colliders)
        held.insert(entry.collider.Get());
    for (const auto& entry : snapshot.joints) {
        if (Usable(entry.joint))
            held.insert(entry.joint.Get());
    }
    auto removeNewcomers = [&](const auto& found) {
        // Handles: destroying one component runs callbacks that may take others with it.
        std::vector<Ref<Component>> components(found.begin(), found.end());
        for (const Ref<Component>& ref : components) {
            Component* component = ref.Get();
            if (!component || held.count(component) || component->PendingDestroy() ||
                component->Owner().PendingDestroy())
                continue;
            component->SetEnabled(false);
            if (_world.IsWalking())
                _world.Destroy(*component);
            else
                _world.DestroyImmediate(*component);
        }
    };
    removeNewcomers(_world.FindAll<Joint>(Include::Inactive));
    removeNewcomers(_world.FindAll<RigidBody>(Include::Inactive));
    removeNewcomers(_world.FindAll<Collider>(Include::Inactive));

    // Joints destroyed since are made again where they were; the rest get their flags back.
    std::vector<Joint*> jointOrder;
    for (const PhysicsSnapshot::JointEntry& entry : snapshot.joints) {
        Joint* joint = entry.joint.Get();
        if (!Usable(entry.joint)) {
            auto& made = entry.owner.Get()->AddComponent<ConfigurableJoint>();
            made.ApplySettings(entry.settings);
            made.SetConnectedBody(entry.connectedBody.Get());
            remade.push_back({entry.instanceId, Ref<ConfigurableJoint>(&made)});
            joint = &made;
        } else if (auto* configurable = dynamic_cast<ConfigurableJoint*>(joint);
                   configurable && entry.configurable) {
            configurable->ApplySettings(entry.settings);
        }
        joint->SetEnabled(entry.enabled);
        jointOrder.push_back(joint);
    }
    std::vector<RigidBody*> bodyOrder;
    for (const PhysicsSnapshot::Body& entry : snapshot.bodies) {
        RigidBody& body = *entry.body.Get();
        body.SetEnabled(entry.enabled);
        body.SetIsKinematic(entry.kinematic);
        body.GetTransform().SetLocalPosition(entry.localPosition);
        body.GetTransform().RestoreLocalRotation(entry.localRotation);
        bodyOrder.push_back(&body);
    }
    std::vector<Collider*> colliderOrder;
    for (const PhysicsSnapshot::ColliderEntry& entry : snapshot.colliders) {
        entry.collider.Get()->SetEnabled(entry.enabled);
        colliderOrder.push_back(entry.collider.Get());
    }
    // Whatever was disabled above while the step was not running has left already.
    ApplyDeferredMembership();

    ClearSimulation();
    CreateDynamics();
    Reorder(_bodies, bodyOrder);
    Reorder(_colliders, colliderOrder);
    Reorder(_joints, jointOrder);
    _springs.clear();
    for (Joint* joint : _joints) {
        if (auto* spring = dynamic_cast<SpringJoint*>(joint))
            _springs.push_back(spring);
    }
    // Frames as captured, joints made again by their index in the snapshot.
    for (std::size_t i = 0; i < snapshot.joints.size(); ++i) {
        const PhysicsSnapshot::JointEntry& entry = snapshot.joints[i];
        Joint* joint = jointOrder[i];
        if (!Owns(*joint))
            continue;
        JointState& state = S(*joint);
        state.hasFrameB = entry.hasFrameB;
        state.keepFrames = entry.hasFrameB;
        state.frameBPosition = entry.frameBPosition;
        state.frameBRotation = entry.frameBRotation;
        state.reanchor = false;
    }
    RebuildSimulation(snapshot);
    _contacts.Recall(snapshot.contacts);
    _substeps = snapshot.substeps;
    if (restored)
        *restored = true;
    return remade;
}

void PhysicsWorld::ClearSimulation() {
    // Joints first, then clusters and bodies, then the colliders' own objects and shapes.
    for (Joint* joint : _joints) {
        JointState& state = S(*joint);
        if (state.constraint) {
            _dynamics->removeConstraint(state.constraint.get());
            state.constraint.reset();
        }
        *state.feedback = btJointFeedback();
        state.dirty = false;
        state.built = false;
        state.broken = false;
        state.overloadedSubsteps = 0;
        state.currentForce = 0.0f;
        state.currentTorque = 0.0f;
        state.welded = false;
        state.weldOwn = nullptr;
        state.weldConnected = nullptr;
        state.keepFrames = false;
    }
    _welds.clear();
    for (const auto& cluster : _clusters) {
        if (cluster->body->isInWorld())
            _dynamics->removeRigidBody(cluster->body.get());
    }
    for (RigidBody* body : _bodies) {
        BodyState& state = S(*body);
        if (state.native && !state.cluster && state.native->isInWorld())
            _dynamics->removeRigidBody(state.native.get());
        state.native.reset();
        state.compound.reset();
        state.shapeColliders.clear();
        state.cluster = nullptr;
        state.welds = 0;
        state.dirty = false;
        state.clusterDirty = false;
        state.clusterNode = -1;
        state.hasPendingImpulse = false;
        state.pendingImpulse = glm::vec3(0.0f);
        state.pendingAngularImpulse = glm::vec3(0.0f);
    }
    _clusters.clear();
    for (Collider* collider : _colliders) {
        ColliderState& state = S(*collider);
        if (state.object)
            _dynamics->removeCollisionObject(state.object.get());
        state.object.reset();
        state.followedBody = nullptr;
        state.shape.reset();
        state.dirty = false;
    }
    _dirtyBodies.clear();
    _dirtyColliders.clear();
    _dirtyJoints.clear();
    _clusterDirty.clear();
    _pendingImpulses.clear();
    _brokenJoints.clear();
    _candidateEvents.clear();
    _contactEvents.clear();
}

void PhysicsWorld::RebuildSimulation(const PhysicsSnapshot& snapshot) {
    std::unordered_map<const RigidBody*, const PhysicsSnapshot::Body*> motion;
    for (const PhysicsSnapshot::Body& entry : snapshot.bodies)
        motion[entry.body.Get()] = &entry;

    for (Collider* collider : _colliders)
        RebuildColliderShape(*collider);
    // Each body on its own first, moving as captured: the welds below group them into clusters
    // that take their momentum from the members.
    for (RigidBody* body : _bodies) {
        RebuildBody(*body);
        auto it = motion.find(body);
        if (it == motion.end() || body->IsKinematic())
            continue;
        btRigidBody& native = *S(*body).native;
        native.setLinearVelocity(ToBullet(it->second->velocity));
        native.setAngularVelocity(ToBullet(it->second->angularVelocity));
    }
    for (Collider* collider : _colliders) {
        if (collider->IsTrigger() || !SimulatedBodyOn(collider->Owner()))
            PlaceStandalone(*collider);
    }
    for (Joint* joint : _joints)
        MarkDirty(*joint);
    BuildPending();
    // A contact manifold for every touching pair, while the bodies just built are all awake: a
    // sleeping body is woken through its manifolds when its support goes (WakeNeighbours), and
    // two sleeping bodies get no narrowphase in a step, so without this a ball asleep on a
    // trapdoor would float once the trapdoor's bolt comes out. The points are fresh (no
    // warm-start impulses), after a capture and after a restore alike.
    _dynamics->performDiscreteCollisionDetection();

    // Asleep or awake, and for how long at rest, as captured.
    for (RigidBody* body : _bodies) {
        auto it = motion.find(body);
        btRigidBody* native = SimBody(*body);
        if (it == motion.end() || !native || !it->second->registered)
            continue;
        native->forceActivationState(it->second->activationState);
        native->setDeactivationTime(it->second->deactivationTime);
        if (it->second->activationState == ISLAND_SLEEPING) {
            native->setLinearVelocity(btVector3(0, 0, 0));
            native->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    for (RigidBody* body : _bodies) {
        BodyState& state = S(*body);
        const Transform& transform = body->GetTransform();
        state.syncedPosition = transform.Position();
        state.syncedRotation = transform.Rotation();
    }
}

}  // namespace Engine
