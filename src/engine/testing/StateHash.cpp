/*
 * Folds the world position, rotation and lossy scale of the visited objects into one 64-bit value.
 * The vector and quaternion overloads feed their components to the float overload, so the order of
 * calls shapes the result.
 */
#include "engine/testing/StateHash.h"

#include <cstring>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine::Testing {

StateHasher& StateHasher::Add(float value) {
    std::uint32_t bits = 0;
    // Bits are hashed, not values: 0.0f and -0.0f compare equal yet hash differently.
    std::memcpy(&bits, &value, sizeof bits);
    _hash = (_hash ^ bits) * 1099511628211ull;
    return *this;
}

StateHasher& StateHasher::Add(const glm::vec3& value) {
    return Add(value.x).Add(value.y).Add(value.z);
}

StateHasher& StateHasher::Add(const glm::quat& value) {
    return Add(value.x).Add(value.y).Add(value.z).Add(value.w);
}

std::uint64_t StateHash(const World& world) {
    StateHasher hasher;
    world.VisitObjects(Include::Inactive, [&](const SceneObject& object) {
        const Transform& transform = object.GetTransform();
        hasher.Add(transform.Position()).Add(transform.Rotation()).Add(transform.LossyScale());
        return true;
    });
    return hasher.Value();
}

}  // namespace Engine::Testing
