#pragma once

#include "engine/physics/Collider.h"

namespace Engine {

/// A box aligned with the object's local axes.
class BoxCollider : public Collider {
public:
    /// Centre of the box in the object's local space (m, before scale).
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    /// Edge lengths along the local axes (m, before scale).
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& size);

    static void Describe(FieldList<BoxCollider>& fields);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 ShapeOffset(const glm::vec3& scale) const override { return _center * scale; }

private:
    glm::vec3 _center{0.0f};
    glm::vec3 _size{1.0f};
};

}  // namespace Engine
