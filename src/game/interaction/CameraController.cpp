/*
 * Splits touch input from camera motion. The finger handlers only record the turn that is asked
 * for, while a pinch changes the field of view at once. Each unblocked Update then eases the
 * applied turn towards the recorded one and rotates the two pivots by it. The handlers and Update
 * share _anglesDelta, and the mediators gathered in Start decide whether a frame may turn the
 * view.
 */
#include "game/interaction/CameraController.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"

namespace Game::Interaction {

void CameraController::Start() {
    _cameraStatMediatorsList.clear();
    // Inactive mediators are collected too, because the list is built only here and one that is
    // activated later must still be able to block.
    for (ICameraStatMediator* mediator : GetWorld().FindAll<ICameraStatMediator>(Engine::Include::Inactive)) {
        _cameraStatMediatorsList.emplace_back(mediator);
    }
    _camera = Engine::Ref<Engine::Camera>(Engine::Camera::Main(GetWorld()));
    // The level's own setting is the starting zoom; it is clamped only by the first gesture.
    if (Engine::Camera* camera = _camera.Get())
        _zoom = camera->FieldOfView();
}

void CameraController::OnEnable() {
    Engine::Touch& touch = GetWorld().GetSystem<Engine::Touch>();
    touch.OnFingerUp.Add(this, &CameraController::OnFingerUp);
    touch.OnFingerUpdate.Add(this, &CameraController::OnFingerSet);
    touch.OnGesture.Add(this, &CameraController::OnGesture);
}

void CameraController::OnDisable() {
    // The touch system may already be gone here, and then there is nothing left to unsubscribe
    // from.
    Engine::Touch* touch = GetWorld().FindSystem<Engine::Touch>();
    if (!touch)
        return;
    touch->OnFingerUp.Remove(this, &CameraController::OnFingerUp);
    touch->OnFingerUpdate.Remove(this, &CameraController::OnFingerSet);
    touch->OnGesture.Remove(this, &CameraController::OnGesture);
}

void CameraController::OnFingerSet(const Engine::Finger& finger) {
    // Every held finger writes its movement; one that holds still asks for no turn.
    glm::vec2 delta = finger.ScaledDelta();
    // Comparing squared lengths also keeps a zero vector away from normalize. The direction
    // survives the cap: (30, 40) has length 50 and becomes (6, 8).
    if (glm::dot(delta, delta) > DragDeltaLimit * DragDeltaLimit)
        delta = glm::normalize(delta) * DragDeltaLimit;
    _anglesDelta = delta;
}

void CameraController::OnFingerUp(const Engine::Finger& /*finger*/) {
    // Only the target is zeroed; Update keeps easing the smoothed turn down, which makes the
    // glide.
    _anglesDelta = glm::vec2(0.0f);
}

void CameraController::OnGesture(const std::vector<Engine::Finger>& fingers) {
    // The ratio multiplies the zoom reached so far, so gestures accumulate: 50 times 1.5 gives 75,
    // and another 1.5 gives 112.5, held at 90.
    _zoom = std::clamp(Engine::Touch::PinchRatio(fingers) * _zoom, ZoomMin, ZoomMax);
    if (Engine::Camera* camera = _camera.Get())
        camera->SetFieldOfView(_zoom);
}

bool CameraController::IsBlocked() {
    for (const auto& mediator : _cameraStatMediatorsList) {
        if (ICameraStatMediator* live = mediator.Get(); live && live->ShouldBlockCameraControls())
            return true;
    }
    return GetWorld().GetSystem<Engine::Touch>().Fingers().size() > 1;
}

void CameraController::Update() {
    // A blocked frame leaves the glide where it stood, to resume once nothing blocks.
    if (IsBlocked())
        return;
    // At 60 frames a second the rate is about 0.067, so a turn of 10 starts with about 0.67.
    // Frames of 0.25 s or longer reach the target exactly; without the clamp they would overshoot
    // it.
    const float rate = std::clamp(Engine::Time::DeltaTime() * AngleDeltaSmoothness, 0.0f, 1.0f);
    _anglesDeltaSmoothed += (_anglesDelta - _anglesDeltaSmoothed) * rate;

    if (Engine::Transform* yawPivot = yaw.Get())
        yawPivot->Rotate(glm::vec3(0.0f, _anglesDeltaSmoothed.x, 0.0f));

    if (Engine::Transform* pitchPivot = pitch.Get()) {
        // The controller's right direction, used as an axis of the pitch pivot's own frame.
        const glm::vec3 axis = glm::normalize(GetTransform().Right());
        const glm::quat tilt = glm::angleAxis(glm::radians(-_anglesDeltaSmoothed.y), axis);
        pitchPivot->SetLocalRotation(pitchPivot->LocalRotation() * tilt);
        const float angle =
            ClampAngle(pitchPivot->LocalEulerAngles().x, AnglePitchLimitMin, AnglePitchLimitMax);
        // Writing back only the X angle drops any yaw or roll the tilt brought in.
        pitchPivot->SetLocalEulerAngles(glm::vec3(angle, 0.0f, 0.0f));
    }
}

float CameraController::ClampAngle(float angle, float min, float max) {
    // An angle read as 350 means -10 and must clamp to 0; unwrapped, it would exceed the maximum
    // and jump to 70.
    if (angle > 180.0f)
        angle -= 360.0f;
    if (angle > max)
        return max;
    if (angle < min)
        return min;
    return angle;
}

void CameraController::Describe(Engine::FieldList<CameraController>& fields) {
    fields.Field("yaw", &CameraController::yaw).Field("pitch", &CameraController::pitch);
}

}  // namespace Game::Interaction

BOLTFALL_REGISTER_COMPONENT(Game::Interaction::CameraController)
