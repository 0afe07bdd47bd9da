#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "core/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/input/Finger.h"
#include "engine/render/Camera.h"
#include "game/interaction/ICameraStatMediator.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Interaction {

/// The orbit camera: a one-finger swipe turns the yaw pivot about its up axis and tilts the pitch
/// pivot within [AnglePitchLimitMin, AnglePitchLimitMax]; a pinch zooms by changing the main
/// camera's field of view within [ZoomMin, ZoomMax].
///
/// Every point the finger travels asks for DegreesPerPoint of turn, on every level and screen, however
/// fast the swipe (a point is a 540th of the screen's shorter side). The view follows what was asked
/// with a glide: each frame it turns by the share 1 - exp(-AngleDeltaSmoothness x frame time) of the
/// turn still owed, so the whole drag is turned in the end, the same way at any frame rate. Movement
/// in a frame in which a camera mediator objects or more than one finger is on the screen asks for
/// nothing, and the owed turn is then frozen, not decayed. The zoom is never vetoed.
///
/// The rig is scene content: the yaw pivot, the pitch pivot below it and the viewpoint below that,
/// all under this object, so that shaking this object shakes the whole view. The viewpoint's
/// distance from the pitch pivot is the one its level designed for a 9:16 portrait screen; on other
/// screen shapes the controller moves it (ViewFit) so the structure fills the screen alike.
class CameraController : public CoreTemplate::Scripts::Singleton<CameraController> {
public:
    /// Rate at which the view catches up with the turn asked for, per second.
    static constexpr float AngleDeltaSmoothness = 4.0f;
    /// Turn asked for by one point of finger travel, degrees.
    static constexpr float DegreesPerPoint = 0.3f;
    /// Points along the screen's shorter side: a point is this share of it.
    static constexpr float ShortSidePoints = 540.0f;
    /// Owed turn below which the glide stops, degrees.
    static constexpr float RestDegrees = 1e-4f;
    /// Lowest pitch, degrees.
    static constexpr float AnglePitchLimitMin = 0.0f;
    /// Highest pitch, degrees.
    static constexpr float AnglePitchLimitMax = 70.0f;
    /// Narrowest field of view, degrees.
    static constexpr float ZoomMin = 10.0f;
    /// Widest field of view, degrees.
    static constexpr float ZoomMax = 90.0f;

    /// The pivot turned about its own up axis by horizontal swipes.
    Engine::Ref<Engine::Transform> yaw;
    /// The pivot tilted about its local X axis by vertical swipes.
    Engine::Ref<Engine::Transform> pitch;

    /// The turn applied in the last frame that was not blocked, degrees (x yaw, y pitch).
    glm::vec2 AnglesDeltaSmoothed() const { return _anglesDeltaSmoothed; }
    /// The turn asked for and not yet applied, degrees (x yaw, y pitch).
    glm::vec2 AnglesDelta() const { return _anglesDelta; }
    /// Degrees asked for by `pixels` of finger travel on a screen of `screenSize` pixels.
    static glm::vec2 DegreesFor(glm::vec2 pixels, glm::vec2 screenSize);
    /// The viewpoint's distance from the pitch pivot as its level designed it, world units (0 without
    /// a viewpoint).
    float DesignDistance() const { return _designDistance; }
    /// The field of view the pinch has reached, degrees.
    float Zoom() const { return _zoom; }

    static void Describe(Engine::FieldList<CameraController>& fields);

protected:
    /// Collects the camera mediators and reads the main camera's field of view as the zoom.
    void Start() override;
    /// Subscribes to finger held and the gesture, in this order.
    void OnEnable() override;
    /// Unsubscribes the same two, in the same order.
    void OnDisable() override;
    /// Applies the smoothed turn to the pivots and clamps the pitch.
    void Update() override;

private:
    void OnFingerSet(const Engine::Finger& finger);
    void OnGesture(const std::vector<Engine::Finger>& fingers);
    bool IsBlocked();
    // Puts the viewpoint at the distance that fits the structure to the screen's shape.
    void FitView();
    Engine::Transform* Viewpoint() const;
    // Wraps `angle` (degrees) into (-180, 180], then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    glm::vec2 _anglesDeltaSmoothed{0.0f};
    glm::vec2 _anglesDelta{0.0f};
    std::vector<Engine::Ref<ICameraStatMediator>> _cameraStatMediatorsList;
    Engine::Ref<Engine::Camera> _camera;
    float _zoom = 50.0f;
    float _designDistance = 0.0f;
    // The screen size the view was last fitted to, pixels.
    glm::vec2 _fittedScreen{0.0f};
};

}  // namespace Game::Interaction
