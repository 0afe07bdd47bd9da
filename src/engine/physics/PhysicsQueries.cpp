// Ray casts and overlap tests against the Bullet world, filtered per collider: a welded cluster is
// one Bullet object holding members of several layers, so the filter looks through to the child.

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

namespace {

// The longest ray Bullet is asked to cast (m); an infinite one would turn into NaNs.
constexpr float LongestRay = 1.0e6f;

}  // namespace

// --- Bullet callbacks --------------------------------------------------------------

// Whether the collider behind `child` of `object` is on a layer of `mask`: a cluster holds
// members of several layers in one object.
bool PhysicsWorld::ChildPasses(const btCollisionObject& object, int child, LayerMask mask) const {
    const auto* link = static_cast<const CollisionLink*>(object.getUserPointer());
    // Other objects pass because PassesFilter has already checked the layer of their single owner.
    if (!link || !link->cluster)
        return true;
    const Collider* collider = ColliderOf(object, child);
    return collider && mask.Contains(collider->Owner().Layer());
}

// Bullet asks needsCollision for each object whose bounds the ray crosses, then calls
// addSingleResult for hits nearer than the closest so far. childIndex is kept in step with the
// base class's m_collisionObject, so that Raycast can name the collider inside a compound shape.
struct PhysicsWorld::RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const PhysicsWorld& world, const btVector3& from, const btVector3& to, LayerMask mask,
                bool triggers)
        : ClosestRayResultCallback(from, to), world(world), mask(mask), triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object && world.PassesFilter(*object, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Compound shapes report the child hit as the "triangle index".
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        // Returning the current fraction means a rejected child does not shorten the ray. With a
        // filtered child at 0.2 and an accepted one at 0.5, the first leaves the limit at 1.0 and
        // the second is still found; returning 0.2 would hide it.
        if (!world.ChildPasses(*result.m_collisionObject, child, mask))
            return m_closestHitFraction;
        childIndex = child;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld& world;
    LayerMask mask;
    bool triggers;
    int childIndex = -1;
};

// Collects the colliders the probe penetrates. One pair can yield several contact points, so found
// may name a collider more than once; Overlap removes the repeats.
struct PhysicsWorld::OverlapCallback : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld& world, const btCollisionObject& probe, LayerMask mask, bool triggers)
        : world(world), probe(probe), mask(mask), triggers(triggers) {}

    // Only the other object's layer counts: the default two-way group test would skip objects
    // whose own mask excludes the probe.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object && object != &probe && world.PassesFilter(*object, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Separated pairs are reported too, with positive distances.
        if (point.getDistance() >= 0.0f)
            return 0.0f;
        // Bullet may put either object first, and each index belongs to its own wrapper, so the
        // child index has to be chosen together with the object.
        const bool probeFirst = wrap0->getCollisionObject() == &probe;
        const btCollisionObject* other =
            probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int child = probeFirst ? index1 : index0;
        if (!world.ChildPasses(*other, child, mask))
            return 0.0f;
        if (Collider* collider = world.ColliderOf(*other, child))
            found.push_back(collider);
        return 0.0f;
    }

    const PhysicsWorld& world;
    const btCollisionObject& probe;
    LayerMask mask;
    bool triggers;
    std::vector<Collider*> found;
};

// Resolves a hit to one collider: the link's own collider first, then the cluster child at the
// index, then the body's shape. An index out of range gives nullptr for a cluster, while a body
// falls back to its first collider.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) const {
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
    const auto& parts = S(*link->body).shapeColliders;
    if (parts.empty())
        return nullptr;
    // With three parts in a compound, index 2 gives parts[2], while -1 or 3 falls through to
    // parts[0]. Without a compound there are no children to count, so the index is ignored.
    if (S(*link->body).compound && childIndex >= 0 && static_cast<std::size_t>(childIndex) < parts.size()) {
        return parts[static_cast<std::size_t>(childIndex)];
    }
    return parts.front();
}

// The test for whole objects, run before shapes are compared. An object without a link is never
// hit. The trigger setting applies only to bodies and single colliders; a cluster is decided by
// its layers alone.
bool PhysicsWorld::PassesFilter(const btCollisionObject& object, LayerMask mask, bool triggers) const {
    const auto* link = static_cast<const CollisionLink*>(object.getUserPointer());
    if (!link)
        return false;
    // For example, cluster layers 0b0110 against a mask of 0b0100 leave 0b0100, so the cluster
    // goes through and ChildPasses then drops the members outside the mask.
    if (link->cluster) {
        // Bullet filters whole objects; the members' own layers are checked child by child.
        return (link->cluster->layers & mask.bits) != 0;
    }
    const Component* component = link->collider ? static_cast<const Component*>(link->collider) : link->body;
    if (!component || !mask.Contains(component->Owner().Layer()))
        return false;
    return triggers || !(object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// --- Queries --------------------------------------------------------------------------------

bool PhysicsWorld::HitTriggers(QueryTriggerInteraction triggers) const {
    if (triggers == QueryTriggerInteraction::Ignore)
        return false;
    if (triggers == QueryTriggerInteraction::Collide)
        return true;
    return _queriesHitTriggers;
}

// Finds the nearest hit that passes the filters. The caller's hit is written only on success, so a
// false return leaves it as it was.
bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    // The negated comparisons also turn away NaN, which fails every ordering test, and a zero
    // direction never reaches the division below.
    if (!(length > 1e-8f) || !(maxDistance > 0.0f))
        return false;
    PrepareForQuery();
    const float reach = std::min(maxDistance, LongestRay);
    const btVector3 from = ToBullet(origin);
    // The length of the direction does not scale the reach: with direction (0, 0, 2) and
    // maxDistance 50 the ray ends 50 m along z, and a hit fraction of 0.3 gives a distance of 15.
    const btVector3 to = ToBullet(origin + direction / length * reach);
    RayCallback callback(*this, from, to, mask, HitTriggers(triggers));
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

// The probe is not added to the world; contactTest only compares it with the objects there.
std::vector<Collider*> PhysicsWorld::Overlap(btCollisionObject& probe, LayerMask mask,
                                             QueryTriggerInteraction triggers) {
    PrepareForQuery();
    OverlapCallback callback(*this, probe, mask, HitTriggers(triggers));
    _dynamics->contactTest(&probe, callback);
    std::vector<Collider*> found = std::move(callback.found);
    // Sorting brings repeats together for unique, which compares neighbours only: ids 7, 3, 7
    // become 3, 7, 7 and then 3, 7. Ordering by id rather than address keeps the result
    // independent of where colliders lie in memory.
    std::sort(found.begin(), found.end(),
              [](const Collider* x, const Collider* y) { return x->InstanceId() < y->InstanceId(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, LayerMask mask,
                                                QueryTriggerInteraction triggers) {
    // Negative extents lose their sign and flat ones get a sliver of thickness: (-2, 0, 1) becomes
    // (2, 1e-6, 1).
    btBoxShape shape(ToBullet(glm::max(glm::abs(halfExtents), glm::vec3(1e-6f))));
    // With the default margin the box's corners are rounded off and miss what lies just inside them.
    shape.setMargin(0.0f);
    // The probe keeps a bare pointer to the shape, so the shape has to live until Overlap returns.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBullet(center, orientation));
    return Overlap(probe, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   QueryTriggerInteraction triggers) {
    // As with the box, the sign is dropped and a zero radius becomes 1e-6.
    btSphereShape shape(std::max(std::abs(radius), 1e-6f));
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(ToBullet(center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
    return Overlap(probe, mask, triggers);
}

}  // namespace Engine
