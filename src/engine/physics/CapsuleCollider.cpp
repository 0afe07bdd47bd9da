/*
 * Turns a centre, radius, height and axis into a Bullet capsule at the object's scale. The setters
 * store values as given and report the change; CreateShape corrects what is out of range, so a
 * getter can return a value that differs from the one simulated.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

namespace Engine {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(std::int32_t direction) {
    _direction = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
    const glm::vec3 s = glm::abs(scale);
    // Also keeps s[axis] within the vector: a direction of 5 builds along Z, -1 along X.
    const int axis = std::clamp(_direction, 0, 2);
    const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    // Radius 0.5, height 2, axis Y and scale (1, 2, 3) give across 3, radius 1.5 and a cylinder of
    // 2 * 2 - 3 = 1.
    const float radius = std::max(std::abs(_radius) * across, 1e-4f);
    // Bullet's height is the cylinder between the caps.
    const float cylinder = std::max(std::abs(_height) * s[axis] - 2.0f * radius, 0.0f);
    if (axis == 0)
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    if (axis == 2)
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

void CapsuleCollider::Describe(FieldList<CapsuleCollider>& fields) {
    Collider::Describe(fields);
    fields.Field("center", &CapsuleCollider::_center)
        .Field("radius", &CapsuleCollider::_radius)
        .Field("height", &CapsuleCollider::_height)
        .Field("direction", &CapsuleCollider::_direction);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::CapsuleCollider)
