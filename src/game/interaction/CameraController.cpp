#include "game/interaction/CameraController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "cameras/ViewFit.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/structures/Structure.h"

namespace Game::Interaction {
namespace {

// The corners of the world boxes of every renderer under `root`.
std::vector<glm::vec3> BoundsCorners(const Engine::SceneObject& root) {
    std::vector<glm::vec3> corners;
    for (const Engine::MeshRenderer* renderer : root.GetComponentsInChildren<Engine::MeshRenderer>()) {
        const std::shared_ptr<const Engine::Mesh>& mesh = renderer->GetMesh();
        if (!mesh)
            continue;
        const glm::vec3 low = mesh->BoundsMin();
        const glm::vec3 high = mesh->BoundsMax();
        const glm::mat4 toWorld = renderer->GetTransform().LocalToWorld();
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                  (corner & 4) ? high.z : low.z);
            corners.emplace_back(toWorld * glm::vec4(local, 1.0f));
        }
    }
    return corners;
}

}  // namespace

void CameraController::Start() {
    _cameraStatMediatorsList.clear();
    for (ICameraStatMediator* mediator : GetWorld().FindAll<ICameraStatMediator>(Engine::Include::Inactive)) {
        _cameraStatMediatorsList.emplace_back(mediator);
    }
    _camera = Engine::Ref<Engine::Camera>(Engine::Camera::Main(GetWorld()));
    // The level's own setting is the starting zoom; it is clamped only by the first gesture.
    if (Engine::Camera* camera = _camera.Get())
        _zoom = camera->FieldOfView();
    if (const Engine::Transform* viewpoint = Viewpoint())
        _designDistance = -viewpoint->LocalPosition().z;
    FitView();
}

void CameraController::OnEnable() {
    Engine::Touch& touch = GetWorld().GetSystem<Engine::Touch>();
    touch.OnFingerUpdate.Add(this, &CameraController::OnFingerSet);
    touch.OnGesture.Add(this, &CameraController::OnGesture);
}

void CameraController::OnDisable() {
    Engine::Touch* touch = GetWorld().FindSystem<Engine::Touch>();
    if (!touch)
        return;
    touch->OnFingerUpdate.Remove(this, &CameraController::OnFingerSet);
    touch->OnGesture.Remove(this, &CameraController::OnGesture);
}

glm::vec2 CameraController::DegreesFor(glm::vec2 pixels, glm::vec2 screenSize) {
    const float shortSide = std::min(screenSize.x, screenSize.y);
    const float pixelsPerPoint = shortSide > 0.0f ? shortSide / ShortSidePoints : 1.0f;
    return pixels / pixelsPerPoint * DegreesPerPoint;
}

void CameraController::OnFingerSet(const Engine::Finger& finger) {
    // Movement made while something holds the view (a held bolt, a second finger, the instruction)
    // asks for nothing: it is not turned later either.
    if (IsBlocked())
        return;
    const glm::vec2 pixels = finger.ScreenDelta();
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y))
        return;
    const Engine::Camera* camera = _camera.Get();
    const glm::vec2 screen = camera ? camera->ScreenSize() : glm::vec2(Engine::Touch::ReferenceScreenHeight);
    _anglesDelta += DegreesFor(pixels, screen);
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

Engine::Transform* CameraController::Viewpoint() const {
    Engine::Transform* pitchPivot = pitch.Get();
    if (!pitchPivot || pitchPivot->ChildCount() == 0)
        return nullptr;
    return &pitchPivot->GetChild(0);
}

void CameraController::FitView() {
    const Engine::Camera* camera = _camera.Get();
    Engine::Transform* viewpoint = Viewpoint();
    if (!camera || !viewpoint || !(_designDistance > 0.0f))
        return;
    const glm::vec2 screen = camera->ScreenSize();
    if (screen == _fittedScreen || screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    _fittedScreen = screen;
    const float aspect = screen.x / screen.y;
    float distance = _designDistance;
    const Game::Structures::Structure* structure = Game::Structures::Structure::Existing();
    // The designed screen keeps the designed view exactly.
    if (structure && std::abs(aspect - Game::Cameras::ViewFit::ReferenceAspect) > 1e-3f) {
        const std::vector<glm::vec3> corners = BoundsCorners(structure->Owner());
        Game::Cameras::ViewFit fit;
        fit.pivot = pitch->Position();
        fit.rotation = viewpoint->Rotation();
        fit.designDistance = _designDistance;
        fit.fieldOfView = camera->FieldOfView();
        distance = fit.Distance(corners, aspect);
    }
    glm::vec3 local = viewpoint->LocalPosition();
    local.z = -distance;
    viewpoint->SetLocalPosition(local);
}

void CameraController::Update() {
    FitView();
    // A blocked frame leaves the owed turn where it stood, to resume once nothing blocks.
    if (IsBlocked())
        return;
    const float share = 1.0f - std::exp(-std::max(0.0f, Engine::Time::DeltaTime()) * AngleDeltaSmoothness);
    _anglesDeltaSmoothed = _anglesDelta * share;
    _anglesDelta -= _anglesDeltaSmoothed;
    if (glm::length(_anglesDelta) < RestDegrees) {
        _anglesDeltaSmoothed += _anglesDelta;
        _anglesDelta = glm::vec2(0.0f);
    }

    if (Engine::Transform* yawPivot = yaw.Get())
        yawPivot->Rotate(glm::vec3(0.0f, _anglesDeltaSmoothed.x, 0.0f));

    if (Engine::Transform* pitchPivot = pitch.Get()) {
        // The controller's right direction, used as an axis of the pitch pivot's own frame.
        const glm::vec3 axis = glm::normalize(GetTransform().Right());
        const glm::quat tilt = glm::angleAxis(glm::radians(-_anglesDeltaSmoothed.y), axis);
        pitchPivot->SetLocalRotation(pitchPivot->LocalRotation() * tilt);
        const float angle =
            ClampAngle(pitchPivot->LocalEulerAngles().x, AnglePitchLimitMin, AnglePitchLimitMax);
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
