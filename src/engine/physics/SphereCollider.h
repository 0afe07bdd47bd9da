#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
public:
    /// Centre in the object's local space (m, before scale).
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    /// Radius (m, before scale).
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    static void Describe(FieldList<SphereCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeOffset(const glm::vec3& scale) const override { return _center * scale; }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
};

}  // namespace Engine
