// The hint's edge arrow for a connector out of sight, on the shipped level 2 (a two-storey tower
// with bolts on its back face), started as `--scene` starts it. Prediction: for every connector out
// of sight, whichever side it is on, a swipe the way the arrow points turns the view round towards
// the connector, and a swipe the other way turns it away.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/effects/HintHighlight.h"
#include "game/structures/Connector.h"
#include "testing/GameTestWorld.h"
#include "ui/HintOrbitArrow.h"
#include "ui/MainCanvas.h"
#include "ui/TutorialHandPanel.h"

namespace UiTests {
namespace {

using Game::UI::HintOrbitArrow;

/// One swipe, pixels at 540x960: about 27 degrees of turn.
constexpr float SwipePixels = 90.0f;

struct Level {
    Level() {
        Game::UI::MainCanvas::SetOpenInPlay(true);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("scenes/level-2.json");
        world.GetWorld().StartLevelClock();
        world.Step(90);
    }
    Game::UI::TutorialHandPanel& Hand() {
        return *world.GetWorld().FindFirst<Game::UI::TutorialHandPanel>(Engine::Include::Inactive);
    }
    // Every connector of the level (those in sight get no arrow and are passed over).
    std::vector<std::string> Connectors() {
        std::vector<std::string> names;
        for (Game::Structures::Connector* connector : world.GetWorld().FindAll<Game::Structures::Connector>())
            names.push_back(connector->Owner().Name());
        return names;
    }
    Game::Structures::Connector* Named(const std::string& name) {
        for (Game::Structures::Connector* connector : world.GetWorld().FindAll<Game::Structures::Connector>())
            if (connector->Owner().Name() == name)
                return connector;
        return nullptr;
    }
    // The angle round the vertical between the camera and the connector, seen from the
    // structure's middle (degrees): 0 when the camera looks straight at the connector's side.
    float AngleToConnector(const std::string& name) {
        const glm::vec3 eye = Engine::Camera::Main(world.GetWorld())->GetTransform().Position();
        const glm::vec3 at = Named(name)->GetTransform().Position();
        const glm::vec2 toEye = glm::normalize(glm::vec2(eye.x, eye.z));
        const glm::vec2 toConnector = glm::normalize(glm::vec2(at.x, at.z));
        return glm::degrees(std::acos(std::clamp(glm::dot(toEye, toConnector), -1.0f, 1.0f)));
    }
    // Hints `name`; the arrow's side (Hidden when the connector is in sight).
    HintOrbitArrow::Side Hint(const std::string& name) {
        Game::Effects::HintHighlight::I().Show(*Named(name));
        Hand().PointAtHint();
        world.Step();
        const HintOrbitArrow* arrow = Hand().OrbitArrow();
        return arrow ? arrow->Shown() : HintOrbitArrow::Side::Hidden;
    }
    // One swipe of SwipePixels to the right (or left), low on the grass at the screen's edge (pixels
    // from the bottom left, clear of the buttons and the tower); the view glides to rest.
    void Swipe(bool right) {
        const float sign = right ? 1.0f : -1.0f;
        const glm::vec2 from(right ? 40.0f : 500.0f, 260.0f);
        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        fingers.Down(0, from);
        world.Step();
        for (int step = 1; step <= 6; ++step) {
            fingers.Move(0, from + glm::vec2(sign * SwipePixels * step / 6.0f, 0.0f));
            world.Step();
        }
        fingers.Up(0);
        world.Step(60);
    }
    Game::Testing::GameTestWorld world;
};

TEST(HintArrow, SwipingTheWayTheArrowPointsTurnsTheViewTowardsAHiddenConnector) {
    int hidden = 0;
    for (const std::string& name : Level().Connectors()) {
        SCOPED_TRACE(name);
        for (bool along : {true, false}) {
            Level level;
            const HintOrbitArrow::Side side = level.Hint(name);
            if (side == HintOrbitArrow::Side::Hidden)
                break;  // in sight from the start
            hidden += along;
            const float before = level.AngleToConnector(name);
            level.Swipe((side == HintOrbitArrow::Side::Right) == along);
            const float after = level.AngleToConnector(name);
            if (along)
                EXPECT_LT(after, before - 5.0f)
                    << "along the arrow: from " << before << " to " << after << " degrees";
            else
                EXPECT_GT(after, before + 5.0f)
                    << "against the arrow: from " << before << " to " << after << " degrees";
        }
    }
    EXPECT_GT(hidden, 0) << "level 2 has no connector out of sight at the start";
}

}  // namespace
}  // namespace UiTests
