#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace Engine {

/// A capsule: a cylinder with hemispherical caps along one local axis.
class CapsuleCollider : public Collider {
public:
    /// Centre in the object's local space (m, before scale).
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    /// Radius of the caps and the cylinder (m, before scale).
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Total length from cap tip to cap tip (m, before scale); never shorter than two radii.
    float Height() const { return _height; }
    void SetHeight(float height);
    /// The long axis: 0 = X, 1 = Y, 2 = Z.
    std::int32_t Direction() const { return _direction; }
    void SetDirection(std::int32_t direction);

    static void Describe(FieldList<CapsuleCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeOffset(const glm::vec3& scale) const override { return _center * scale; }

private:
    glm::vec3 _center{0.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    std::int32_t _direction = 1;
};

}  // namespace Engine
