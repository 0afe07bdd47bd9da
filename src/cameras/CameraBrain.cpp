/*
 * Switches between virtual cameras and carries the chosen pose to the main camera. Awake collects
 * the cameras and settles on the first without a blend; ActivateCamera later changes the active
 * flags and may create a CameraBlend. LateUpdate gives a running blend sole control of the main
 * camera, and copies the active pose directly otherwise.
 */
#include "cameras/CameraBrain.h"

#include "engine/core/TypeRegistry.h"

#include <glm/gtx/norm.hpp>

namespace Game::Cameras {

void CameraBrain::Describe(Engine::FieldList<CameraBrain>& fields) {
    fields.Field("blendAnimationCurve", &CameraBrain::blendAnimationCurve);
}

void CameraBrain::Awake() {
    Singleton<CameraBrain>::Awake();
    InitializeCameras();
}

void CameraBrain::InitializeCameras() {
    _mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::Main(GetWorld()));
    _virtualCameras.clear();
    // Inactive cameras are collected too, because the position in this list is the index that
    // ActivateCamera takes.
    for (VirtualCamera* camera : Owner().GetComponentsInChildren<VirtualCamera>(Engine::Include::Inactive))
        _virtualCameras.emplace_back(camera);
    // Set before the call below so that previous and new camera are equal there, which is what
    // prevents a blend.
    _activeCamera = _virtualCameras.empty() ? Engine::Ref<VirtualCamera>() : _virtualCameras.front();
    // Only the active flags change: the pose is already camera 0's, so nothing blends.
    ActivateCamera(0);
}

void CameraBrain::ActivateCamera(std::int32_t index) {
    VirtualCamera* from = _activeCamera.Get();
    for (std::size_t i = 0; i < _virtualCameras.size(); ++i) {
        VirtualCamera* camera = _virtualCameras[i].Get();
        // A destroyed camera keeps its slot, so the indices of the others do not shift.
        if (!camera)
            continue;
        const bool chosen = static_cast<std::int32_t>(i) == index;
        camera->Owner().SetActive(chosen);
        if (chosen)
            _activeCamera = Engine::Ref<VirtualCamera>(camera);
    }
    VirtualCamera* to = _activeCamera.Get();
    // Also reached with an index outside the list: no camera was chosen, so the active one is
    // unchanged.
    if (from == to)
        return;
    Engine::Camera* main = MainCamera();
    if (!main || !from || !to)
        return;
    // A blend still running is dropped: the new one starts from the previous camera's pose.
    _cameraBlend =
        std::make_unique<CameraBlend>(*main, *from, *to, BlendSettings(BlendDuration, blendAnimationCurve));
    _cameraBlend->StartBlending();
}

void CameraBrain::LateUpdate() {
    if (!_activeCamera)
        return;
    if (_cameraBlend && _cameraBlend->IsBlending()) {
        _cameraBlend->Update();
        // The step that ends a blend returns here as well; direct copying starts with the next
        // frame.
        return;
    }
    UpdateMainCameraTransform();
}

void CameraBrain::UpdateMainCameraTransform() {
    Engine::Camera* main = MainCamera();
    const VirtualCamera* active = _activeCamera.Get();
    if (!main || !active)
        return;
    Engine::Transform& view = main->GetTransform();
    const Engine::Transform& pose = active->GetTransform();
    const glm::vec3 position = pose.Position();
    const glm::quat rotation = pose.Rotation();
    // Skips the write only when both position and rotation match. The squared limit corresponds to
    // a distance of about 0.00001 units.
    if (glm::length2(view.Position() - position) < SamePositionSqrDistance &&
        glm::dot(view.Rotation(), rotation) > SameRotationDot) {
        return;
    }
    view.SetPosition(position);
    view.SetRotation(rotation);
}

Engine::Camera* CameraBrain::MainCamera() {
    // Looked up again when the camera found at creation is gone (or was not there yet).
    if (!_mainCamera)
        _mainCamera = Engine::Ref<Engine::Camera>(Engine::Camera::Main(GetWorld()));
    return _mainCamera.Get();
}

}  // namespace Game::Cameras

BOLTFALL_REGISTER_COMPONENT(Game::Cameras::CameraBrain)
