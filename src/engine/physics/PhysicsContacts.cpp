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
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SpringJoint.h"

namespace Engine {

using namespace PhysicsInternals;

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

}  // namespace Engine
