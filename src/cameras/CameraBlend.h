#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "cameras/BlendSettings.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Game::Cameras {

class VirtualCamera;

/// Moves the main camera from one pose to another over the settings' duration: the start pose is
/// captured when the blend is made, the target pose is read live every step, so a moving target
/// (a follow camera) is tracked while the blend runs. Position is interpolated linearly and rotation
/// normalised-linearly, both by the curve's weight clamped to 0..1. The field of view is not blended.
class CameraBlend {
public:
    CameraBlend(Engine::Camera& mainCamera, const VirtualCamera& fromCamera,
                const VirtualCamera& targetCamera, BlendSettings settings);

    /// True from StartBlending until the step in which the timer reaches the duration.
    bool IsBlending() const { return _isBlending; }
    /// Seconds of game time since the blend started.
    float BlendTimer() const { return _blendTimer; }

    /// Starts (or restarts) the blend from the captured start pose.
    void StartBlending();
    /// One step: advances the timer by the frame's game time, then places the main camera.
    void Update();

    /// Normalised linear interpolation along the shorter arc.
    static glm::quat Nlerp(const glm::quat& from, const glm::quat& to, float t);

private:
    bool _isBlending = false;
    Engine::Ref<Engine::Camera> _mainCamera;
    BlendSettings _blendSettings;
    glm::vec3 _initCameraPosition;
    glm::quat _initCameraRotation;
    Engine::Ref<Engine::Transform> _targetCameraTransform;
    float _blendTimer = 0.0f;
};

}  // namespace Game::Cameras
