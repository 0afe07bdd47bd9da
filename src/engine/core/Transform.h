#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace Engine {

class SceneObject;

/// Placement of a scene object relative to its parent. Left-handed: x right, y up, z forward.
/// Angles are in degrees; Euler angles apply Z first, then X, then Y.
class Transform : public Component {
public:
    // Local placement (relative to the parent; world placement for a root object).
    glm::vec3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& position) { _localPosition = position; }
    glm::quat LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& rotation) { _localRotation = glm::normalize(rotation); }
    /// Sets a local rotation read earlier from LocalRotation, bit for bit (no normalising again):
    /// putting a saved placement back exactly.
    void RestoreLocalRotation(const glm::quat& rotation) { _localRotation = rotation; }
    glm::vec3 LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& scale) { _localScale = scale; }
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    glm::vec3 LocalEulerAngles() const { return ToEuler(_localRotation); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { _localRotation = FromEuler(degrees); }

    // World placement.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
    /// World scale as the product of the scales up the hierarchy (ignores skew from rotated parents).
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    /// Local-to-world matrix.
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(Rotation()) * world;
    }
    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    /// Rotates the object by Euler angles in degrees, about its own axes.
    void Rotate(const glm::vec3& degrees) {
        _localRotation = glm::normalize(_localRotation * FromEuler(degrees));
    }
    /// Turns the object so its forward axis points at `target`.
    void LookAt(const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    /// Moves the object under `parent` (nullptr: a root of its scene). With `keepWorld` the world
    /// placement stays; otherwise the local values stay and the world placement follows the parent.
    void SetParent(Transform* parent, bool keepWorld = true);
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;
    /// Index among the siblings (or among the scene's roots).
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Whether this transform is `ancestor` or lies under it.
    bool IsChildOf(const Transform& ancestor) const;
    /// A descendant by slash-separated names ("Arm/Hand"), or nullptr.
    Transform* Find(std::string_view path) const;
    Transform& Root();

    /// Euler (degrees, Z then X then Y) to rotation and back; angles come back in [0, 360).
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& rotation);

private:
    friend class SceneObject;
    // The list that owns `object`: its parent's children or its scene's roots.
    static std::vector<std::unique_ptr<SceneObject>>& OwningList(SceneObject& object);

    friend class World;

    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Transform* _parent = nullptr;
};

}  // namespace Engine
