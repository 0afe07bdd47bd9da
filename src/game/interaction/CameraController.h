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
/// pivot within [AnglePitchLimitMin, AnglePitchLimitMax], gliding to a stop after the finger lifts;
/// a pinch zooms by changing the main camera's field of view within [ZoomMin, ZoomMax].
///
/// The view does not turn in a frame in which a camera mediator objects or more than one finger is
/// on the screen; the glide is then frozen, not decayed. The zoom is never vetoed.
///
/// The rig is scene content: the yaw pivot, the pitch pivot below it and the viewpoint below that,
/// all under this object, so that shaking this object shakes the whole view.
class CameraController : public CoreTemplate::Scripts::Singleton<CameraController> {
public:
    /// Rate at which the applied turn approaches the asked-for turn, per second.
    static constexpr float AngleDeltaSmoothness = 4.0f;
    /// Longest finger movement taken in one frame, scaled pixels (one scaled pixel asks for one degree).
    static constexpr float DragDeltaLimit = 10.0f;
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

    /// The turn applied in the last frame that was not blocked, degrees per frame (x yaw, y pitch).
    glm::vec2 AnglesDeltaSmoothed() const { return _anglesDeltaSmoothed; }
    /// The turn asked for by the latest finger movement, degrees per frame.
    glm::vec2 AnglesDelta() const { return _anglesDelta; }
    /// The field of view the pinch has reached, degrees.
    float Zoom() const { return _zoom; }

    static void Describe(Engine::FieldList<CameraController>& fields);

protected:
    /// Collects the camera mediators and reads the main camera's field of view as the zoom.
    void Start() override;
    /// Subscribes to finger up, finger held and the gesture, in this order.
    void OnEnable() override;
    /// Unsubscribes the same three, in the same order.
    void OnDisable() override;
    /// Applies the smoothed turn to the pivots and clamps the pitch.
    void Update() override;

private:
    void OnFingerUp(const Engine::Finger& finger);
    void OnFingerSet(const Engine::Finger& finger);
    void OnGesture(const std::vector<Engine::Finger>& fingers);
    bool IsBlocked();
    // Wraps `angle` (degrees) into (-180, 180], then clamps it to [min, max].
    static float ClampAngle(float angle, float min, float max);

    glm::vec2 _anglesDeltaSmoothed{0.0f};
    glm::vec2 _anglesDelta{0.0f};
    std::vector<Engine::Ref<ICameraStatMediator>> _cameraStatMediatorsList;
    Engine::Ref<Engine::Camera> _camera;
    float _zoom = 50.0f;
};

}  // namespace Game::Interaction
