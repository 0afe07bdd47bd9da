// A new player's first touch on level 1, as a fresh install meets it: the shipped first scene
// loads level 1, a finger taps the map's play button, and the instruction card shows with the
// tutorial hand over a bolt. Prediction: a first finger that goes down on the bolt the hand points
// at and drags 130 px closes the card and unscrews that bolt in the same gesture, without turning
// the view; a first finger on empty sky closes the card and turns the view instead.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/SceneObject.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/flow/FlowGame.h"
#include "game/interaction/CameraController.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "ui/MapPanel.h"
#include "ui/ScenarioInstructionPanel.h"
#include "ui/TutorialHandPanel.h"

namespace {

using Game::Flow::Testing::FlowGame;

glm::vec2 CentreOf(const Engine::Component& component) {
    return component.Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center();
}

struct FreshLevelOne {
    FlowGame game{{"scenes/first.json", "scenes/level-1.json"}};
    Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
    Game::UI::ScenarioInstructionPanel* card = nullptr;

    FreshLevelOne() {
        game.Start();
        EXPECT_TRUE(game.StepUntilLoaded());
        Engine::World& world = game.World().GetWorld();
        auto* map = world.FindFirst<Game::UI::MapPanel>(Engine::Include::Inactive);
        EXPECT_NE(map, nullptr);
        if (!map)
            return;
        game.World().StepSeconds(1.0f);
        Tap(CentreOf(*map->PlayLevelButton()));
        card = world.FindFirst<Game::UI::ScenarioInstructionPanel>(Engine::Include::Inactive);
        for (int frame = 0; frame < 60 * 5 && card && !card->IsOpen(); ++frame)
            game.World().Step();
        game.World().StepSeconds(0.5f);  // the card's opening clip
    }
    void Tap(glm::vec2 at) {
        fingers.Down(0, at);
        game.World().Step();
        fingers.Up(0);
        game.World().Step();
    }
    // Finger 0 goes down at `from` and moves by `by` over eight frames, then lifts.
    void Drag(glm::vec2 from, glm::vec2 by) {
        fingers.Down(0, from);
        game.World().Step();
        for (int frame = 1; frame <= 8; ++frame) {
            fingers.Move(0, from + by * (static_cast<float>(frame) / 8.0f));
            game.World().Step();
        }
        game.World().Step();
        fingers.Up(0);
        game.World().Step();
    }
    float YawDegrees() {
        const auto* rig = game.World().GetWorld().FindFirst<Game::Interaction::CameraController>();
        return rig && rig->yaw ? rig->yaw->LocalEulerAngles().y : 0.0f;
    }
};

TEST(FirstTouch, AFirstDragOnTheBoltTheHandPointsAtUnscrewsItAndOneOnEmptySpaceOrbits) {
    struct Case {
        const char* what;
        bool onBolt;
    } cases[] = {{"a drag on the bolt", true}, {"a drag on empty sky", false}};
    for (const Case& c : cases) {
        FreshLevelOne level;
        ASSERT_NE(level.card, nullptr) << c.what;
        ASSERT_TRUE(level.card->IsOpen()) << c.what << ": the instruction card never opened";
        Engine::World& world = level.game.World().GetWorld();
        const auto* hand = world.FindFirst<Game::UI::TutorialHandPanel>(Engine::Include::Inactive);
        ASSERT_TRUE(hand && hand->Owner().ActiveInHierarchy()) << c.what << ": no tutorial hand";
        const Engine::Camera* camera = Engine::Camera::Main(world);
        ASSERT_NE(camera, nullptr);

        // The bolt under the hand: the counted connector whose screen point is nearest to it.
        const glm::vec2 handAt = CentreOf(*hand);
        Game::Structures::Connector* pointed = nullptr;
        float nearest = std::numeric_limits<float>::infinity();
        for (const auto& ref : world.FindFirst<Game::Structures::Structure>()->Connectors()) {
            const glm::vec2 at(camera->WorldToScreenPoint(ref->GetTransform().Position()));
            if (glm::distance(at, handAt) < nearest) {
                nearest = glm::distance(at, handAt);
                pointed = ref.Get();
            }
        }
        ASSERT_NE(pointed, nullptr) << c.what;
        const glm::vec2 bolt(camera->WorldToScreenPoint(pointed->GetTransform().Position()));
        const glm::vec2 size = camera->ScreenSize();
        const glm::vec2 from = c.onBolt ? bolt : glm::vec2(0.5f * size.x, 0.88f * size.y);
        const float yaw = level.YawDegrees();

        level.Drag(from, {130.0f, 0.0f});
        level.game.World().StepSeconds(1.0f);
        EXPECT_FALSE(level.card->IsOpen()) << c.what << ": the card is still open";
        EXPECT_EQ(!pointed->IsConnected(), c.onBolt) << c.what << ": the bolt under the hand";
        if (c.onBolt) {
            EXPECT_NEAR(level.YawDegrees(), yaw, 1e-3f) << c.what << ": the view turned";
        } else {
            EXPECT_GT(std::abs(level.YawDegrees() - yaw), 10.0f) << c.what << ": the view did not turn";
        }
    }
}

}  // namespace
