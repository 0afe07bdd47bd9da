#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

/// The convex hull of a set of points in the object's local space.
class ConvexMeshCollider : public Collider {
public:
    /// Hull points in the object's local space (m, before scale); fewer than four make no volume.
    const std::vector<glm::vec3>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec3> points);

    static void Describe(FieldList<ConvexMeshCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

private:
    std::vector<glm::vec3> _points;
};

}  // namespace Engine
