/*
 * Carries the main camera from a captured pose to a moving target pose. The constructor stores the
 * start position and rotation by value but keeps a reference to the target's transform.
 * StartBlending arms the timer, and Update does nothing until then. Once the timer reaches the
 * duration, Update places the camera one last time and goes idle.
 */
#include "cameras/CameraBlend.h"

#include <algorithm>

#include "cameras/VirtualCamera.h"
#include "engine/core/Time.h"

namespace Game::Cameras {

CameraBlend::CameraBlend(Engine::Camera& mainCamera, const VirtualCamera& fromCamera,
                         const VirtualCamera& targetCamera, BlendSettings settings)
    : _mainCamera(&mainCamera),
      _blendSettings(std::move(settings)),
      _initCameraPosition(fromCamera.GetTransform().Position()),
      _initCameraRotation(fromCamera.GetTransform().Rotation()),
      _targetCameraTransform(&targetCamera.GetTransform()) {}

void CameraBlend::StartBlending() {
    _isBlending = true;
    _blendTimer = 0.0f;
}

void CameraBlend::Update() {
    if (!_isBlending)
        return;
    // The timer advances before the curve is read, so the first step already moves the camera.
    _blendTimer += Engine::Time::DeltaTime();
    const float duration = _blendSettings.Duration();
    // A zero duration skips the division and goes straight to the curve's end. With 2 s, a timer
    // of 0.5 gives 0.25.
    const float normalised = duration > 0.0f ? std::clamp(_blendTimer / duration, 0.0f, 1.0f) : 1.0f;
    const float weight = std::clamp(_blendSettings.Curve().Evaluate(normalised), 0.0f, 1.0f);
    Engine::Camera* camera = _mainCamera.Get();
    const Engine::Transform* target = _targetCameraTransform.Get();
    if (camera && target) {
        Engine::Transform& view = camera->GetTransform();
        view.SetPosition(_initCameraPosition + (target->Position() - _initCameraPosition) * weight);
        view.SetRotation(Nlerp(_initCameraRotation, target->Rotation(), weight));
    }
    if (_blendTimer >= duration)
        _isBlending = false;
}

// A quaternion and its negation are the same rotation, so a negative dot product flips the end to
// avoid the long way round.
glm::quat CameraBlend::Nlerp(const glm::quat& from, const glm::quat& to, float t) {
    const glm::quat end = glm::dot(from, to) < 0.0f ? -to : to;
    return glm::normalize(from * (1.0f - t) + end * t);
}

}  // namespace Game::Cameras
