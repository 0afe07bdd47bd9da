#pragma once

#include <glm/glm.hpp>

#include "engine/core/Transform.h"

namespace CoreTemplate::Scripts {

/// Operations on a scene object's placement.
class TransformExtensions {
public:
    TransformExtensions() = delete;

    /// Destroys the object of every child (at the end of the frame), from the last child to the first.
    static void DestroyAllChildren(Engine::Transform& transform);
    /// World position (0, 0, 0), local rotation identity, local scale (1, 1, 1).
    static void Reset(Engine::Transform& tm);
    /// Local position (0, 0, 0).
    static void ResetLocalPosition(Engine::Transform& trans);
    /// Local rotation identity.
    static void ResetLocalRotation(Engine::Transform& trans);
    /// World rotation identity.
    static void ResetRotation(Engine::Transform& trans);
    /// Sets the local scale so that the world scale becomes `globalScale` (within the lossy world
    /// scale's limits under rotated parents).
    static void SetGlobalScale(Engine::Transform& trans, const glm::vec3& globalScale);
    /// Replaces the x of the local position.
    static void SetLocalPosX(Engine::Transform& trans, float x);
    /// Replaces the y of the local position.
    static void SetLocalPosY(Engine::Transform& trans, float y);
    /// Replaces the z of the local position.
    static void SetLocalPosZ(Engine::Transform& trans, float z);
    /// Adds `increment` to the local position.
    static void IncrementLocalPosition(Engine::Transform& trans, const glm::vec3& increment);
    /// Adds `increment` to the x of the local position.
    static void IncrementLocalPosX(Engine::Transform& trans, float increment);
    /// Adds `increment` to the y of the local position.
    static void IncrementLocalPosY(Engine::Transform& trans, float increment);
    /// Adds `increment` to the z of the local position.
    static void IncrementLocalPosZ(Engine::Transform& trans, float increment);
};

}  // namespace CoreTemplate::Scripts
