#pragma once

// The orbit camera rig as a level holds it: a CameraController object with a yaw pivot, a pitch
// pivot below it and the main camera below that, 10 units back from the centre and looking at it.

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "game/interaction/CameraController.h"

namespace Game::Interaction::Testing {

struct OrbitRig {
    CameraController* controller = nullptr;
    Engine::Transform* yaw = nullptr;
    Engine::Transform* pitch = nullptr;
    Engine::Camera* camera = nullptr;

    /// The yaw pivot's turn about its up axis, degrees in (-180, 180].
    float YawDegrees() const { return Signed(yaw->LocalEulerAngles().y); }
    /// The pitch pivot's local X angle, degrees in (-180, 180].
    float PitchDegrees() const { return Signed(pitch->LocalEulerAngles().x); }

    static float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
};

/// Builds the rig in the active scene; the camera starts with `fieldOfView` degrees.
inline OrbitRig BuildOrbitRig(Engine::Testing::TestWorld& world, float fieldOfView = 40.0f) {
    Engine::SceneObject& root = world.CreateObject("CameraController");
    Engine::SceneObject& yaw = world.CreateObject("Yaw", &root.GetTransform());
    Engine::SceneObject& pitch = world.CreateObject("Pitch", &yaw.GetTransform());
    Engine::SceneObject& view = world.CreateObject("MainCamera", &pitch.GetTransform());
    view.SetTag(Engine::Camera::MainCameraTag);
    view.GetTransform().SetLocalPosition({0.0f, 0.0f, -10.0f});
    Engine::Camera& camera = view.AddComponent<Engine::Camera>();
    camera.SetFieldOfView(fieldOfView);
    // The pivots are set before the controller wakes, as a loaded scene would have them.
    root.SetActive(false);
    CameraController& controller = root.AddComponent<CameraController>();
    controller.yaw = Engine::Ref<Engine::Transform>(&yaw.GetTransform());
    controller.pitch = Engine::Ref<Engine::Transform>(&pitch.GetTransform());
    root.SetActive(true);
    return OrbitRig{&controller, &yaw.GetTransform(), &pitch.GetTransform(), &camera};
}

}  // namespace Game::Interaction::Testing
