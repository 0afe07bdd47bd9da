#pragma once

// A playable slice built in code: the small structure of the structure tests (ground, parts,
// screw connectors with bolts, the haptics service on a recording device), the orbit camera rig
// with the main camera, the overlay canvas, the panel manager over its panels, and the unscrew
// controller. Fingers go through the real touch system.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "core/ServiceLocator.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/interaction/OrbitRig.h"
#include "game/structures/StructureFixture.h"
#include "ui/OverlayFixture.h"
#include "ui/PanelManager.h"

namespace Game::Interaction::Testing {

class InteractionTest : public Game::Structures::Testing::StructureTest {
protected:
    /// Builds everything but the unscrew controller and the structure; call Start() once the
    /// scene holds what the test needs, so the controllers collect its mediators.
    InteractionTest() {
        rig = BuildOrbitRig(world);
        overlays = Game::UI::Testing::BuildOverlays(world.GetWorld());
    }

    /// Registers the panel manager, adds the unscrew controller and lets one frame run.
    void Start() {
        CoreTemplate::Scripts::ServiceLocator::RegisterService<Game::UI::PanelManager>(
            std::make_shared<Game::UI::PanelManager>(Game::UI::PanelManager::FindPanels(world.GetWorld())));
        controller = &world.CreateObject("ConnectorTouchController").AddComponent<ConnectorTouchController>();
        world.Step();
    }

    Engine::SimulatedTouch& Fingers() { return Engine::Touch::Get().Simulated(); }

    /// Where the main camera sees `object`, screen pixels.
    glm::vec2 ScreenPointOf(const Engine::Component& object) const {
        return glm::vec2(rig.camera->WorldToScreenPoint(object.GetTransform().Position()));
    }

    /// Finger 0 touches `point` and the frame runs.
    void Press(glm::vec2 point) {
        Fingers().Down(0, point);
        world.Step();
    }
    /// Finger 0 moves to `point` and the frame runs.
    void MoveTo(glm::vec2 point) {
        Fingers().Move(0, point);
        world.Step();
    }
    /// Finger 0 leaves the screen and the frame runs.
    void Lift() {
        Fingers().Up(0);
        world.Step();
    }

    /// How far the bolt stands out of its seat, as a share of its full travel.
    static float BoltOut(const Game::Structures::Bolt& bolt) {
        return glm::length(bolt.GetTransform().LocalPosition() - bolt.StartPosition()) /
               Game::Structures::Bolt::TravelDistance;
    }

    OrbitRig rig;
    Game::UI::Testing::Overlays overlays;
    ConnectorTouchController* controller = nullptr;
};

}  // namespace Game::Interaction::Testing
