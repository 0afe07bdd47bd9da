#include "engine/render/Camera.h"
#include <cmath>
#include "engine/core/Log.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace Engine {

Camera* Camera::Main() {
    return World::HasCurrent() ? Main(World::Current()) : nullptr;
}

Camera* Camera::Main(World& world) {
    Camera* found = nullptr;
    // The visitor returns true to go on to the next object and false to stop, so a tagged object
    // without an enabled camera does not end the search.
    world.VisitObjects(Include::ActiveOnly, [&](const SceneObject& object) {
        if (!object.CompareTag(MainCameraTag))
            return true;
        for (Camera* camera : object.GetComponents<Camera>()) {
            if (camera->Enabled()) {
                found = camera;
                return false;
            }
        }
        return true;
    });
    return found;
}

WorldRay Camera::ScreenRay(const Camera* camera, glm::vec2 screenPoint) {
    if (!camera)
        camera = Main();
    if (!camera)
        return WorldRay{};
    return camera->ScreenPointToRay(screenPoint);
}

// An override counts only when both sides are positive: 800 by 0 is ignored. Every path returns a
// positive height, which Aspect relies on when dividing.
glm::vec2 Camera::ScreenSize() const {
    if (_screenSizeOverride.x > 0.0f && _screenSizeOverride.y > 0.0f)
        return _screenSizeOverride;
    if (Application::HasCurrent()) {
        const Platform& platform = Application::Current().GetPlatform();
        if (platform.Width() > 0 && platform.Height() > 0) {
            return {static_cast<float>(platform.Width()), static_cast<float>(platform.Height())};
        }
    }
    return {1080.0f, 1920.0f};
}

float Camera::Aspect() const {
    const glm::vec2 size = ScreenSize();
    return size.x / size.y;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform& transform = GetTransform();
    const glm::vec3 position = transform.Position();
    return glm::lookAtLH(position, position + transform.Forward(), transform.Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
    // The clamps keep the matrix finite for bad settings: near 0 becomes 0.0001, and near 0.3 with
    // far 0.1 gives a far plane of 0.3003.
    const float nearPlane = std::max(_nearClipPlane, 1e-4f);
    const float farPlane = std::max(_farClipPlane, nearPlane * 1.001f);
    const float fov = std::clamp(_fieldOfView, 1e-3f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), Aspect(), nearPlane, farPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = ViewProjectionMatrix() * glm::vec4(world, 1.0f);
    // For a left-handed perspective, clip w is the distance along the camera's forward axis.
    const float w = clip.w;
    // A point level with the camera has no projection, so the viewport centre at distance 0 stands
    // in for a division by almost zero. Points behind give a negative z and mirrored x and y, so
    // callers should check z first.
    if (std::abs(w) < 1e-12f)
        return {0.5f, 0.5f, 0.0f};
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, w};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 viewport = WorldToViewportPoint(world);
    const glm::vec2 size = ScreenSize();
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // In camera space a point at distance z sits on the frustum slice of half-height z·tan(fov/2).
    const float halfHeight = std::tan(glm::radians(std::clamp(_fieldOfView, 1e-3f, 179.0f)) * 0.5f);
    // With a 60 degree field of view and z 10, the half-height is about 5.77 units, so viewport y
    // 1 lies 5.77 above the axis and y 0.5 on it.
    const float halfWidth = halfHeight * Aspect();
    const glm::vec3 local((viewport.x * 2.0f - 1.0f) * halfWidth * viewport.z,
                          (viewport.y * 2.0f - 1.0f) * halfHeight * viewport.z, viewport.z);
    const Transform& transform = GetTransform();
    return transform.Position() + transform.Rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 size = ScreenSize();
    return ViewportToWorldPoint({screen.x / size.x, screen.y / size.y, screen.z});
}

WorldRay Camera::ViewportPointToRay(glm::vec2 viewportPoint) const {
    // The two points share a viewport position and lie one unit of depth apart, so their
    // difference runs along the ray and is never zero in length for ordinary near distances.
    const glm::vec3 origin = ViewportToWorldPoint({viewportPoint, _nearClipPlane});
    const glm::vec3 far = ViewportToWorldPoint({viewportPoint, _nearClipPlane + 1.0f});
    return WorldRay{origin, glm::normalize(far - origin)};
}

WorldRay Camera::ScreenPointToRay(glm::vec2 screenPoint) const {
    const glm::vec2 size = ScreenSize();
    return ViewportPointToRay(screenPoint / size);
}

bool Camera::HasFinitePose() const {
    const Transform& transform = Owner().GetTransform();
    const glm::vec3 position = transform.Position();
    const glm::quat rotation = transform.Rotation();
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
           std::isfinite(rotation.w) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
           std::isfinite(rotation.z);
}

void Camera::LateUpdate() {
    Transform& transform = Owner().GetTransform();
    if (HasFinitePose()) {
        _goodPosition = transform.Position();
        _goodRotation = transform.Rotation();
        _hasGoodPose = true;
        return;
    }
    Log::Error("Camera \"" + Owner().Name() +
               "\" was given a non-finite pose; the last finite one is restored");
    transform.SetPositionAndRotation(_hasGoodPose ? _goodPosition : glm::vec3(0.0f),
                                     _hasGoodPose ? _goodRotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Camera::Describe(FieldList<Camera>& fields) {
    fields.Field("fieldOfView", &Camera::_fieldOfView);
    fields.Field("nearClipPlane", &Camera::_nearClipPlane);
    fields.Field("farClipPlane", &Camera::_farClipPlane);
    fields.Field("skyTopColor", &Camera::_skyTopColor);
    fields.Field("skyHorizonColor", &Camera::_skyHorizonColor);
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::Camera)
