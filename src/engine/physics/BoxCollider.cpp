#include "engine/physics/BoxCollider.h"

#include "engine/core/TypeRegistry.h"

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace Engine {

void BoxCollider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    const glm::vec3 half = glm::max(glm::abs(_size * scale) * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(ToBullet(half));
    // Box pairs use an exact box-box test either way, but overlap queries run through GJK, where
    // a margin rounds the box's corners off and misses what lies just inside them.
    shape->setMargin(0.0f);
    return shape;
}

void BoxCollider::Describe(FieldList<BoxCollider>& fields) {
    Collider::Describe(fields);
    fields.Field("center", &BoxCollider::_center).Field("size", &BoxCollider::_size);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::BoxCollider)
