#pragma once

// The bomb booster in a playable slice: the interaction slice (orbit rig with the main camera,
// overlays, haptics on a recording device) raised and tilted so the camera looks down on the
// ground, the booster controller from its shipped prefab (with the shipped bomb), and helpers to
// tap world points and sky through the real touch system.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Instantiate.h"
#include "game/boosters/Bomb.h"
#include "game/boosters/BoosterController.h"
#include "game/interaction/InteractionFixture.h"

namespace Game::Boosters::Testing {

class BoosterTest : public Game::Interaction::Testing::InteractionTest {
protected:
    /// The rig's centre above the ground and the camera tilted down onto it.
    static constexpr glm::vec3 RigCentre{0.0f, 2.6f, 0.0f};
    static constexpr float RigPitchDegrees = 30.0f;
    /// The shipped booster controller prefab.
    static constexpr const char* ControllerPrefab = "prefabs/boosters/booster-controller.json";

    BoosterTest() {
        rig.controller->GetTransform().SetPosition(RigCentre);
        rig.pitch->SetLocalEulerAngles({RigPitchDegrees, 0.0f, 0.0f});
        Engine::SceneObject& object = Engine::Instantiate(Engine::Template::Prefab(ControllerPrefab));
        booster = object.GetComponent<BoosterController>();
        EXPECT_NE(booster, nullptr) << ControllerPrefab << " carries no BoosterController";
    }

    /// Where the main camera sees world point `point`, screen pixels.
    glm::vec2 ScreenPointOfWorld(glm::vec3 point) const {
        return glm::vec2(rig.camera->WorldToScreenPoint(point));
    }

    /// The object the aiming ray through `screenPoint` hits first (nullptr for none within reach).
    Engine::SceneObject* AimedAt(glm::vec2 screenPoint) const {
        const Engine::WorldRay ray = rig.camera->ScreenPointToRay(screenPoint);
        Engine::RaycastHit hit;
        if (!Engine::Physics::Raycast(ray.origin, ray.direction, hit, BoosterController::_rayDistance))
            return nullptr;
        return hit.object;
    }

    /// Finger 0 touches `screenPoint` and lifts in the next frame: a tap.
    void Tap(glm::vec2 screenPoint) {
        Fingers().Down(0, screenPoint);
        world.Step();
        Fingers().Up(0);
        world.Step();
    }

    /// The bombs in flight, oldest first.
    std::vector<Bomb*> Bombs() { return world.GetWorld().FindAll<Bomb>(); }

    /// Starts aiming with a callback that counts the throws and ends aiming, as the booster
    /// buttons do, and lets the aiming delay pass when `waitForAim`.
    void Aim(bool waitForAim = true) {
        booster->StartBombAiming([this] {
            ++throws;
            booster->CancelBombAiming();
        });
        if (waitForAim)
            world.StepSeconds(BoosterController::AimDelay + 0.02f);
    }

    BoosterController* booster = nullptr;
    /// Times the aiming callback ran.
    int throws = 0;
};

}  // namespace Game::Boosters::Testing
