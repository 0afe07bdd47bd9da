/*
 * Placement helpers that keep no state of their own: each works directly on the transform it is
 * given. The single-axis setters read the local position, change one component and write the whole
 * vector back, while the single-axis increments go through IncrementLocalPosition with zeros for
 * the other axes.
 */
#include "core/TransformExtensions.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace CoreTemplate::Scripts {

void TransformExtensions::DestroyAllChildren(Engine::Transform& transform) {
    // The index is tested before it is decremented, so three children are visited as 2, 1, 0, and
    // with none the body does not run.
    for (std::size_t index = transform.ChildCount(); index-- > 0;) {
        Engine::SceneObject& child = transform.GetChild(index).Owner();
        child.GetWorld().Destroy(child);
    }
}

void TransformExtensions::Reset(Engine::Transform& tm) {
    // Only the position is in world space; under a rotated parent the object still ends up turned
    // with it.
    tm.SetPosition(glm::vec3(0.0f));
    tm.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    tm.SetLocalScale(glm::vec3(1.0f));
}

void TransformExtensions::ResetLocalPosition(Engine::Transform& trans) {
    trans.SetLocalPosition(glm::vec3(0.0f));
}

void TransformExtensions::ResetLocalRotation(Engine::Transform& trans) {
    trans.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void TransformExtensions::ResetRotation(Engine::Transform& trans) {
    trans.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void TransformExtensions::SetGlobalScale(Engine::Transform& trans, const glm::vec3& globalScale) {
    // With a local scale of 1, the lossy scale is what the parents contribute, and dividing by it
    // cancels them: a target of 6 under a parent scaled by 2 gives 3.
    trans.SetLocalScale(glm::vec3(1.0f));
    const glm::vec3 world = trans.LossyScale();
    trans.SetLocalScale(globalScale / world);
}

void TransformExtensions::SetLocalPosX(Engine::Transform& trans, float x) {
    glm::vec3 position = trans.LocalPosition();
    position.x = x;
    trans.SetLocalPosition(position);
}

void TransformExtensions::SetLocalPosY(Engine::Transform& trans, float y) {
    glm::vec3 position = trans.LocalPosition();
    position.y = y;
    trans.SetLocalPosition(position);
}

void TransformExtensions::SetLocalPosZ(Engine::Transform& trans, float z) {
    glm::vec3 position = trans.LocalPosition();
    position.z = z;
    trans.SetLocalPosition(position);
}

void TransformExtensions::IncrementLocalPosition(Engine::Transform& trans, const glm::vec3& increment) {
    trans.SetLocalPosition(trans.LocalPosition() + increment);
}

void TransformExtensions::IncrementLocalPosX(Engine::Transform& trans, float increment) {
    IncrementLocalPosition(trans, {increment, 0.0f, 0.0f});
}

void TransformExtensions::IncrementLocalPosY(Engine::Transform& trans, float increment) {
    IncrementLocalPosition(trans, {0.0f, increment, 0.0f});
}

void TransformExtensions::IncrementLocalPosZ(Engine::Transform& trans, float increment) {
    IncrementLocalPosition(trans, {0.0f, 0.0f, increment});
}

}  // namespace CoreTemplate::Scripts
