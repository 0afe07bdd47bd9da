/*
 * Turns a centre, a radius and the object's scale into a Bullet sphere, and reports setting
 * changes through ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace Engine {

void SphereCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    // Absolute values let mirrored scales work: radius 0.5 at scale (1, -3, 2) gives 1.5. The 1e-4
    // floor keeps a zero radius or scale from making an empty sphere.
    return std::make_unique<btSphereShape>(std::max(std::abs(_radius) * std::max({s.x, s.y, s.z}), 1e-4f));
}

void SphereCollider::Describe(FieldList<SphereCollider>& fields) {
    Collider::Describe(fields);
    fields.Field("center", &SphereCollider::_center).Field("radius", &SphereCollider::_radius);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::SphereCollider)
