#include "game/interaction/DraggerTouchController.h"

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"

namespace Game::Interaction {

void DraggerTouchController::Describe(Engine::FieldList<DraggerTouchController>& fields) {
    fields.Field("dragger", &DraggerTouchController::dragger);
}

bool DraggerTouchController::ShouldBlockCameraControls() {
    const Dragger* handle = dragger.Get();
    return handle && handle->IsJointConnected();
}

void DraggerTouchController::OnFingerDown(const Engine::Finger& finger) {
    TouchController::OnFingerDown(finger);
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return;
    const Engine::WorldRay ray = finger.GetRay(camera);
    Engine::RaycastHit hit;
    const bool found = Engine::Physics::Raycast(ray.origin, ray.direction, hit, RayDistance);
    if (IsPhysicInteractionBlockedForFingerDown() || !found || !hit.object ||
        !hit.object->CompareTag(StructurePartTag))
        return;
    if (Dragger* handle = dragger.Get()) {
        handle->Enable(hit.point, hit.object->GetComponent<Engine::RigidBody>());
        // Measured from the camera, where the held handle is placed from: the ray starts on the near
        // plane, and its hit distance would pull the touched point towards the camera by that much.
        _dragDistance = glm::length(hit.point - camera->Owner().GetTransform().Position());
    }
}

void DraggerTouchController::OnFingerSet(const Engine::Finger& finger) {
    TouchController::OnFingerSet(finger);
    Dragger* handle = dragger.Get();
    if (!handle || !handle->IsJointConnected())
        return;
    const Engine::Camera* camera = Engine::Camera::Main();
    if (!camera)
        return;
    const Engine::WorldRay ray = finger.GetRay(camera);
    const float length = glm::length(ray.direction);
    // The direction is scaled to length 1 so that _dragDistance stays in world units: (0, 0, 2)
    // with distance 5 puts the handle 5 units away, not 10. A near-zero direction would divide by
    // almost nothing, so it becomes zero and the handle lands on the camera.
    const glm::vec3 direction = length <= ZeroLength ? glm::vec3(0.0f) : ray.direction / length;
    handle->SetPosition(camera->Owner().GetTransform().Position() + direction * _dragDistance);
}

void DraggerTouchController::OnFingerUp(const Engine::Finger& finger) {
    TouchController::OnFingerUp(finger);
    if (Dragger* handle = dragger.Get())
        handle->Disable();
}

}  // namespace Game::Interaction

BOLTFALL_REGISTER_COMPONENT(Game::Interaction::DraggerTouchController)
