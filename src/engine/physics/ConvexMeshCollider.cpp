/*
 * Builds a Bullet convex hull from a list of local points. The points carry their own position, so
 * the class keeps the base's zero shape offset, and replacing them marks the shape changed.
 */
#include "engine/physics/ConvexMeshCollider.h"

#include "engine/core/TypeRegistry.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletMath.h"

namespace Engine {

void ConvexMeshCollider::SetPoints(std::vector<glm::vec3> points) {
    _points = std::move(points);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> ConvexMeshCollider::CreateShape(const glm::vec3& scale) const {
    // With no points there is nothing to enclose, but the caller still gets a valid shape object.
    if (_points.empty())
        return std::make_unique<btEmptyShape>();
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false skips the bounds update per point, so recalcLocalAabb must follow the loop.
    for (const glm::vec3& point : _points)
        hull->addPoint(ToBullet(point * scale), false);
    hull->recalcLocalAabb();
    // A hull's margin lies outside its points; keep the surface where the points say.
    hull->setMargin(0.005f);
    return hull;
}

void ConvexMeshCollider::Describe(FieldList<ConvexMeshCollider>& fields) {
    Collider::Describe(fields);
    fields.Field("points", &ConvexMeshCollider::_points);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::ConvexMeshCollider)
