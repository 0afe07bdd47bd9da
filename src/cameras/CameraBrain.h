#pragma once

// How the views of a level fit together. A level has one real camera, the object tagged
// "MainCamera" with the Engine::Camera that the renderer draws and that touch rays start from. The
// brain never owns a view of its own: every frame it copies the pose of the active VirtualCamera
// onto that camera (or glides it there over 2 s after a switch).
//
// The player's orbit keeps working because the play view, virtual camera 0, sits at the end of the
// orbit rig: CameraBrain object → CameraRig (Game::Interaction::CameraController) → Yaw → Pitch →
// VirtualCamera 0. The orbit controller turns its pivots as before, which moves virtual camera 0,
// and the brain carries the main camera along. The main camera itself is not in the rig (the
// controller only reads its field of view for the pinch zoom), so switching to the close-up,
// virtual camera 1 (a FollowCameraComponent beside the rig), leaves the rig where the player left
// it and a switch back returns to exactly that view. Shaking the rig shakes the play view.
//
// The brain copies the pose in LateUpdate: the orbit controller and the follow component move
// their poses in Update, so the main camera shows this frame's pose rather than the last one.
// There is no scene editor here, so the edit-mode snapping of a level being designed is left out.

#include <cstdint>
#include <memory>
#include <vector>

#include "cameras/CameraBlend.h"
#include "cameras/VirtualCamera.h"
#include "core/Singleton.h"
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Game::Cameras {

/// Keeps one virtual camera of its object and below it active and makes the main camera follow
/// it; activating another one by index blends the main camera from the previous pose to the new
/// one over BlendDuration seconds along `blendAnimationCurve`. Index 0 is the level's play view,
/// index 1 its close-up (level content).
class CameraBrain : public CoreTemplate::Scripts::Singleton<CameraBrain> {
public:
    /// Seconds of game time every blend takes.
    static constexpr float BlendDuration = 2.0f;
    /// Squared distance below which the main camera counts as at the pose, world units².
    static constexpr float SamePositionSqrDistance = 9.9999994e-11f;
    /// Quaternion dot product above which the rotations count as equal.
    static constexpr float SameRotationDot = 0.999999f;

    /// The curve of every blend, normalised time to weight (default ease-in-out from 0 to 1).
    Engine::AnimationCurve blendAnimationCurve = Engine::AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);

    /// Activates the virtual camera at `index` (all others off) and blends to it from the
    /// previously active one. The same camera again changes nothing; an index outside the list
    /// turns every virtual camera off and changes nothing else.
    void ActivateCamera(std::int32_t index);

    /// The pose the main camera follows (nullptr before the creation step or without cameras).
    VirtualCamera* ActiveCamera() const { return _activeCamera.Get(); }
    /// Whether a blend is moving the main camera.
    bool IsBlending() const { return _cameraBlend && _cameraBlend->IsBlending(); }
    /// The virtual cameras in hierarchy order, inactive ones included.
    std::size_t VirtualCameraCount() const { return _virtualCameras.size(); }

    static void Describe(Engine::FieldList<CameraBrain>& fields);

protected:
    /// The singleton registration, then InitializeCameras.
    void Awake() override;
    /// Drives the blend, or copies the active pose to the main camera.
    void LateUpdate() override;

private:
    void InitializeCameras();
    void UpdateMainCameraTransform();
    Engine::Camera* MainCamera();

    std::vector<Engine::Ref<VirtualCamera>> _virtualCameras;
    Engine::Ref<VirtualCamera> _activeCamera;
    Engine::Ref<Engine::Camera> _mainCamera;
    std::unique_ptr<CameraBlend> _cameraBlend;
};

}  // namespace Game::Cameras
