#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/input/Finger.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// A perspective camera looking along its object's forward axis (+z), y up, left-handed.
/// Screen points are pixels of the platform's drawable with the origin at the bottom-left;
/// viewport points are 0..1 across the same area. The sky gradient behind the scene is the
/// camera's. Projection math needs no GL, so cameras work the same headless.
class Camera : public Component {
public:
    /// The tag that marks the camera Main() returns.
    static constexpr const char* MainCameraTag = "MainCamera";

    /// The first enabled camera, in query order, on an active object tagged "MainCamera" in `world`;
    /// nullptr if none.
    static Camera* Main(World& world);
    /// Main(World&) of the current world; nullptr without one. For callers that belong to no world.
    static Camera* Main();
    /// A ray from `camera` (nullptr: the main camera) through `screenPoint` (pixels); without any
    /// camera, a ray from the origin along +z. Fits the touch system's screen-ray hook.
    static WorldRay ScreenRay(const Camera* camera, glm::vec2 screenPoint);

    /// Vertical field of view, degrees.
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    /// Distance to the near clipping plane, world units (> 0).
    float NearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) { _nearClipPlane = distance; }
    /// Distance to the far clipping plane, world units.
    float FarClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) { _farClipPlane = distance; }
    /// Sky colour straight up and at the horizon (the background gradient), 0..1.
    glm::vec4 SkyTopColor() const { return _skyTopColor; }
    void SetSkyTopColor(const glm::vec4& color) { _skyTopColor = color; }
    glm::vec4 SkyHorizonColor() const { return _skyHorizonColor; }
    void SetSkyHorizonColor(const glm::vec4& color) { _skyHorizonColor = color; }

    /// Size of the screen the camera draws to, pixels (the platform's drawable, unless overridden).
    glm::vec2 ScreenSize() const;
    /// Draws to an area of this many pixels instead of the platform's (off-screen targets, tests);
    /// zero or negative restores the platform's size.
    void SetScreenSizeOverride(glm::vec2 pixels) { _screenSizeOverride = pixels; }
    /// Width over height of the screen.
    float Aspect() const;

    /// World to camera space (left-handed: +z is in front of the camera).
    glm::mat4 ViewMatrix() const;
    /// Camera space to clip space (OpenGL depth range -1..1).
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    /// x, y in 0..1 of the viewport (origin bottom-left); z the distance in front of the camera, world units.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    /// x, y in pixels (origin bottom-left); z the distance in front of the camera, world units.
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /// The world point at viewport x, y (0..1) and z world units in front of the camera.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    /// The world point at screen x, y (pixels) and z world units in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    /// The ray from the near plane through a screen point (pixels, origin bottom-left).
    WorldRay ScreenPointToRay(glm::vec2 screenPoint) const;
    /// The ray from the near plane through a viewport point (0..1).
    WorldRay ViewportPointToRay(glm::vec2 viewportPoint) const;

    static void Describe(FieldList<Camera>& fields);

    /// Whether the camera's world pose is finite; a pose that is not is replaced by the last good
    /// one (and logged) at the end of every frame, so a bad value upstream cannot blank the view
    /// for good.
    bool HasFinitePose() const;

protected:
    /// Remembers a finite pose, or puts the last one back.
    void LateUpdate() override;

private:
    // The last finite world pose, restored over a non-finite one.
    glm::vec3 _goodPosition{0.0f};
    glm::quat _goodRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _hasGoodPose = false;

    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    glm::vec4 _skyTopColor{0.36f, 0.58f, 0.86f, 1.0f};
    glm::vec4 _skyHorizonColor{0.86f, 0.91f, 0.96f, 1.0f};
    glm::vec2 _screenSizeOverride{0.0f};
};

}  // namespace Engine
