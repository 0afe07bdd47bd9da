// Contacts: the manifolds of each substep feed the contact tracker, and after the step the new
// contacts and broken joints are delivered to the components of the objects involved.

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

// Reduces each touching pair of colliders to one event at its deepest point, then hands the events
// of new pairs to component callbacks. CollectContacts builds candidates for a single substep,
// lets the tracker pick those that have just begun, and appends them to a queue that grows over
// the substeps. DeliverCallbacks later drains that queue and then the broken joints. Callbacks may
// destroy objects, so colliders, components and joints are held as Refs and looked up again before
// each use.
void PhysicsWorld::CollectContacts() {
    _contacts.BeginSubstep(_substeps);
    _candidateEvents.clear();
    const int count = _dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0)
            continue;
        // Distance is negative when shapes overlap, so the smallest value is the deepest:
        // distances of 0.01, -0.03 and -0.01 select index 1.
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
        // A distance of exactly zero counts as touching. A sighting that the tracker accepts must
        // append exactly one event, because its index is used to find the event after EndSubstep.
        if (!_contacts.See(ContactPair::Of(a->InstanceId(), b->InstanceId()), point.getDistance() <= 0.0f))
            continue;
        ContactEvent& event = _candidateEvents.emplace_back();
        event.a = Ref<Collider>(a);
        event.b = Ref<Collider>(b);
        event.point = ToGlm(point.getPositionWorldOnB());
        event.normalOnB = ToGlm(point.m_normalWorldOnB);
        // Gives the velocity at the contact point from values stored before the substep, as v + ω
        // × arm. With v zero, ω = (0, 0, 2) and arm = (1, 0, 0), the result is (0, 2, 0). Anything
        // grounded, kinematic or without a simulated body yields zero.
        auto velocityOf = [&](const btCollisionObject& object) {
            const auto* link = static_cast<const CollisionLink*>(object.getUserPointer());
            if (link->cluster) {
                const PhysicsCluster& cluster = *link->cluster;
                if (cluster.grounded)
                    return glm::vec3(0.0f);
                const glm::vec3 arm = event.point - ToGlm(cluster.body->getCenterOfMassPosition());
                return cluster.velocityBeforeSubstep + glm::cross(cluster.angularVelocityBeforeSubstep, arm);
            }
            const RigidBody* body = link->body ? link->body : S(*link->collider).followedBody;
            if (!body || !S(*body).native || body->IsKinematic())
                return glm::vec3(0.0f);
            if (const PhysicsCluster* cluster = S(*body).cluster) {
                // A trigger riding on a member moves with the member's cluster.
                const glm::vec3 arm = event.point - ToGlm(cluster->body->getCenterOfMassPosition());
                return cluster->velocityBeforeSubstep +
                       glm::cross(cluster->angularVelocityBeforeSubstep, arm);
            }
            const glm::vec3 arm = event.point - ToGlm(S(*body).native->getCenterOfMassPosition());
            return S(*body).velocityBeforeSubstep + glm::cross(S(*body).angularVelocityBeforeSubstep, arm);
        };
        event.velocityA = velocityOf(*manifold->getBody0());
        event.velocityB = velocityOf(*manifold->getBody1());
    }
    _contacts.EndSubstep();
    // The candidates are cleared on the next substep, so the entered ones are copied out now.
    for (const ContactTracker::Enter& enter : _contacts.Enters())
        _contactEvents.push_back(_candidateEvents[enter.sighting]);
}

namespace {

// Iterates over a snapshot of Refs because a callback may add or remove components. Ones added
// meanwhile are not called, and destroyed ones are skipped.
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
    // Swapped, not moved, so both lists keep their capacity from frame to frame.
    std::swap(_deliveredEvents, _contactEvents);
    // Drops the previous delivery's events, which the swap brought back. Events queued during
    // callbacks land here, not in the list being iterated.
    _contactEvents.clear();
    for (const ContactEvent& event : _deliveredEvents) {
        Collider* a = event.a.Get();
        Collider* b = event.b.Get();
        if (!a || !b)
            continue;
        // One trigger is enough to make the pair a trigger pair: both sides get OnTriggerEnter and
        // neither gets a collision.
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
        // Relative velocity is the other side's minus the receiver's: if A falls at (0, -5, 0)
        // onto a resting B, A is told (0, 5, 0) and B (0, -5, 0).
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
                // The collision carries raw pointers to the other side, so sending stops once that
                // collider is gone.
                if (other.Get())
                    component.OnCollisionEnter(collision);
            });
        };
        deliver(event.a, event.b, event.normalOnB, event.velocityA, event.velocityB);
        // Bullet's normal points from B towards A, so it is negated here to make each side's
        // normal point towards itself.
        deliver(event.b, event.a, -event.normalOnB, event.velocityB, event.velocityA);
    }

    std::swap(_deliveredBreaks, _brokenJoints);
    _brokenJoints.clear();
    for (const Ref<Joint>& ref : _deliveredBreaks) {
        Joint* joint = ref.Get();
        if (!joint)
            continue;
        joint->OnBreak.Invoke(*joint);
        // The OnBreak handler may already have destroyed the joint.
        if (Joint* still = ref.Get())
            _world.Destroy(*still);
    }
}

}  // namespace Engine
