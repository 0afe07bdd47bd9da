// The drop goal in a real level: a ball resting on a structure part above two pads (green right
// target, red wrong target) and the ground; taking the part away lets the ball fall on whatever lies
// beneath it. The level is loaded by the shipped first scene through the drop level base.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cameras/CameraBrain.h"
#include "cameras/FollowCameraComponent.h"
#include "cameras/VirtualCamera.h"
#include "core/events/BusRecorder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "game/actors/GenericActor.h"
#include "game/flow/FlowGame.h"
#include "game/scenarios/DropScenario.h"
#include "game/scenarios/DroppedSubject.h"
#include "game/scenarios/ScenarioManager.h"

namespace Game::Scenarios::Testing {
namespace {

using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioEventType;
using Game::Actors::ActorState;
using Game::Actors::GenericActor;
using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;

// Pads 1.6 wide at x = -2 (right) and x = +2 (wrong); x = 0 drops on bare ground.
const char* const DropLevel = R"({"objects": [
  {"prefab": "prefabs/drop/drop-level-base.json", "overrides": {"children": {
    "ScenarioManager/Scenario": {"components": {"Game.Scenarios.DropScenario": {"fields": {
      "droppedSubject": "ball", "goodGuy": "good", "badGuy": "bad", "dropTarget": "marker"}}}},
    "Cameras/CloseUp": {"components": {"Game.Cameras.FollowCameraComponent": {"fields": {
      "actorA": "good", "actorB": "bad"}}}}}}},
  {"prefab": "prefabs/structures/ground.json"},
  {"prefab": "prefabs/drop/right-pad.json", "overrides": {"transform": {"position": [-2, 0.1, 0]}}},
  {"prefab": "prefabs/drop/wrong-pad.json", "overrides": {"transform": {"position": [2, 0.1, 0]}}},
  {"id": "shelf", "name": "Shelf", "tag": "StructurePart", "layer": "StructurePart",
   "transform": {"position": [0, 3, 0], "scale": [7, 0.3, 1.5]},
   "components": [{"type": "Engine.BoxCollider"}, {"type": "Engine.RigidBody", "fields": {"isKinematic": true}}]},
  {"id": "ball", "prefab": "prefabs/drop/ball.json", "overrides": {"transform": {"position": [0, 3.5, 0]}}},
  {"id": "marker", "name": "Marker", "transform": {"position": [0, 0.02, 0]}},
  {"id": "good", "name": "Good", "transform": {"position": [-4, 0, 2]},
   "components": [{"type": "Game.Actors.GenericActor", "fields": {"sadVFX": "goodSad", "happyVFX": "goodHappy"}}],
   "children": [{"id": "goodSad", "name": "GoodSad"}, {"id": "goodHappy", "name": "GoodHappy"}]},
  {"id": "bad", "name": "Bad", "transform": {"position": [4, 0, 2]},
   "components": [{"type": "Game.Actors.GenericActor", "fields": {"sadVFX": "badSad", "happyVFX": "badHappy"}}],
   "children": [{"id": "badSad", "name": "BadSad", "active": false}, {"id": "badHappy", "name": "BadHappy", "active": false}]}
]})";

// Copies what the tests need out of the contact, so nothing refers to the collision once the
// callback has returned.
struct Landing {
    std::string surface;
    bool success = false;
    DropCollisionType type = DropCollisionType::Other;
};

// One loaded drop level with a record of the landings its ball reports. The callback keeps a
// pointer to this object, so it must stay where it was built; each row makes its own as a local.
struct DropLevelGame {
    FlowGame game{ShippedBuild()};
    std::vector<Landing> landings;

    DropLevelGame() {
        // Written before Start(), so that the game finds this level when it loads.
        game.Write("scenes/flow-test-level.json", DropLevel);
        game.Start();
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(game.StepUntilLoaded()) << "the drop level did not load";
        // The ball exists only once the level has loaded, so the listener cannot be added any
        // earlier.
        Subject().OnTargetCollision.Add(
            [this](const Engine::Collision& contact, bool success, DropCollisionType type) {
                // A contact may come without an object; it is then recorded as "?", which matches
                // no expected surface.
                landings.push_back({contact.object ? contact.object->Name() : "?", success, type});
            });
    }
    // This and the lookups below search by name on each call and dereference the result unchecked,
    // so they need the loaded level and the names used in its text.
    DroppedSubject& Subject() { return *game.Find("Ball").GetComponent<DroppedSubject>(); }
    Engine::RigidBody& Ball() { return *game.Find("Ball").GetComponent<Engine::RigidBody>(); }
    GenericActor& Actor(const std::string& name) { return *game.Find(name).GetComponent<GenericActor>(); }
    DropScenario& Scenario() {
        auto& manager = *game.Find("ScenarioManager").GetComponent<ScenarioManager>();
        // The manager hands out its current scenario as a more general type; the cast gives null
        // if that is not a DropScenario.
        return *dynamic_cast<DropScenario*>(manager.CurrentScenario());
    }
    // Places the ball at rest on the shelf above `x`, then takes the shelf away.
    void DropAt(float x) {
        // The shelf is centred at height 3 and 0.3 thick, so its top is at 3.15, just below the
        // ball. It is 7 wide, reaching from -3.5 to 3.5, and so lies under all the drop points -2,
        // 0 and 2.
        Ball().SetPosition({x, 3.5f, 0.0f});
        // Clears whatever speed the ball had, so that it falls straight down at x.
        Ball().SetVelocity(glm::vec3(0.0f));
        // Half a second of contact with the shelf, during which a landing wrongly reported for a
        // structure part would be recorded.
        game.World().StepSeconds(0.5f);
        game.Find("Shelf").SetActive(false);
    }
    // Steps until the first landing is reported (at most `seconds`); true when one came.
    bool StepUntilLanded(float seconds) {
        // Counts 60 frames to the second, so 3 s is at most 180 frames. It stops on the very frame
        // of the landing, before later frames can change what the test looks at.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && landings.empty(); ++frame)
            game.World().Step();
        return !landings.empty();
    }
};

// Each row drops the ball once, checks everything the landing sets off, then drops it again to
// show that the result stands. Bare ground loses just as the wrong pad does and differs only in
// the type, Other instead of Target.
TEST(DropScenario, TheFirstTaggedSurfaceUnderTheBallDecidesTheLevelOnce) {
    struct Case {
        const char* label;
        float x;
        const char* surface;
        bool success;
        DropCollisionType type;
        float bounceX;  // where the decided ball is dropped again
    } cases[] = {
        {"right target", -2.0f, "RightPad", true, DropCollisionType::Target, 2.0f},
        {"wrong target", 2.0f, "WrongPad", false, DropCollisionType::Target, -2.0f},
        {"ground", 0.0f, "Ground", false, DropCollisionType::Other, -2.0f},
    };
    for (const Case& c : cases) {
        DropLevelGame level;
        // The recorders are made after the level has loaded, so events sent while it loads are not
        // counted.
        CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success,
                                                          ScenarioEventType::Failed};
        CoreTests::PayloadBusRecorder<GameStateEventType, GameStateEventType> states{
            GameStateEventType::WinGame, GameStateEventType::LoseGame};
        GenericActor& good = level.Actor("Good");
        GenericActor& bad = level.Actor("Bad");
        EXPECT_EQ(good.State(), ActorState::Sad) << c.label << ": the good actor waits sad";
        EXPECT_FALSE(good.IsHappy()) << c.label;
        EXPECT_TRUE(level.game.Find("GoodSad").ActiveSelf()) << c.label << ": sad effect at start";
        // The level text leaves both of the good actor's effects active, so a hidden happy effect
        // shows that the actor set its effects at the start.
        EXPECT_FALSE(level.game.Find("GoodHappy").ActiveSelf()) << c.label << ": happy effect at start";

        level.DropAt(c.x);
        // DropAt has stepped half a second on the shelf, and no frame has run since the shelf was
        // taken away.
        EXPECT_TRUE(level.landings.empty()) << c.label << ": resting on the structure part decides nothing";
        EXPECT_TRUE(results.events.empty()) << c.label;
        // Part way down the marker is under the ball at its own height.
        level.game.World().Step(10);
        // The marker begins at x = 0, so in the pad rows it must have moved by 2 to match the
        // ball. In the ground row x was 0 all along, and the row proves little about following.
        const glm::vec3 ball = level.Ball().Owner().GetTransform().Position();
        const glm::vec3 marker = level.game.Find("Marker").GetTransform().Position();
        EXPECT_FLOAT_EQ(marker.x, ball.x) << c.label << ": marker x";
        EXPECT_FLOAT_EQ(marker.z, ball.z) << c.label << ": marker z";
        // The height written in the level text; the ball is far above it at this moment.
        EXPECT_FLOAT_EQ(marker.y, 0.02f) << c.label << ": marker keeps its height";

        // An ASSERT, since the checks below read landings[0]. A failure here ends the whole test,
        // the remaining rows included.
        ASSERT_TRUE(level.StepUntilLanded(3.0f)) << c.label << ": the ball never landed";
        ASSERT_EQ(level.landings.size(), 1u) << c.label;
        EXPECT_EQ(level.landings[0].surface, c.surface) << c.label;
        EXPECT_EQ(level.landings[0].success, c.success) << c.label;
        EXPECT_EQ(level.landings[0].type, c.type) << c.label;
        // Comparing the whole list checks two things at once: which event came and that it came
        // only once.
        EXPECT_EQ(results.events, std::vector<ScenarioEventType>{c.success ? ScenarioEventType::Success
                                                                           : ScenarioEventType::Failed})
            << c.label;
        ASSERT_EQ(states.events.size(), 1u) << c.label;
        // The first of each recorded pair is the event itself.
        EXPECT_EQ(states.events[0].first,
                  c.success ? GameStateEventType::WinGame : GameStateEventType::LoseGame)
            << c.label;
        EXPECT_EQ(good.State(), c.success ? ActorState::Happy : ActorState::Dead) << c.label;
        // The actors always end up opposite: a win makes the good one happy and the bad one dead,
        // and a loss the reverse.
        EXPECT_EQ(bad.State(), c.success ? ActorState::Dead : ActorState::Happy) << c.label;
        EXPECT_EQ(level.game.Find("GoodHappy").ActiveSelf(), c.success) << c.label;
        // Hidden whatever the result, because the good actor ends either happy or dead and no
        // longer sad.
        EXPECT_FALSE(level.game.Find("GoodSad").ActiveSelf()) << c.label;
        EXPECT_EQ(level.game.Find("BadHappy").ActiveSelf(), !c.success) << c.label;
        EXPECT_TRUE(level.Scenario().IsComplete()) << c.label;
        EXPECT_EQ(level.game.Find("Ball").Tag(), "Untagged") << c.label;

        // The close-up camera comes 0.8 s of game time after the result.
        auto& closeUp = level.game.Find("CloseUp");
        auto* follow = closeUp.GetComponent<Game::Cameras::FollowCameraComponent>();
        EXPECT_FLOAT_EQ(follow->TargetLookAlpha(), 0.5f) << c.label;
        // No frame has run since the landing, so the time counts from there: 0.7 s is short of the
        // 0.8 s delay, and the next 0.2 s makes 0.9 s and passes it.
        level.game.World().StepSeconds(0.7f);
        EXPECT_FALSE(follow->IsEnabled()) << c.label << ": close-up before 0.8 s";
        level.game.World().StepSeconds(0.2f);
        EXPECT_TRUE(follow->IsEnabled()) << c.label << ": close-up after 0.8 s";
        // Being enabled is not enough: the camera on the same object must also be the one the
        // brain has chosen.
        EXPECT_EQ(Game::Cameras::CameraBrain::I().ActiveCamera(),
                  closeUp.GetComponent<Game::Cameras::VirtualCamera>())
            << c.label;

        // Dropped again on the other pad: nothing more is decided.
        level.Ball().SetPosition({c.bounceX, 2.0f, 0.0f});
        // Already moving down from height 2 with no shelf in the way, so 2 s is ample for a second
        // landing. A pad that won is followed by the wrong pad, and both losses by the right one,
        // so a second decision would contradict the first.
        level.Ball().SetVelocity({0.0f, -2.0f, 0.0f});
        level.game.World().StepSeconds(2.0f);
        // All three counts stay at 1: the subject raises no further landing, and neither the
        // scenario result nor the game state is sent again.
        EXPECT_EQ(level.landings.size(), 1u) << c.label << ": a later landing raised the event";
        EXPECT_EQ(results.events.size(), 1u) << c.label;
        EXPECT_EQ(states.events.size(), 1u) << c.label;
        EXPECT_EQ(level.game.Find("Ball").Tag(), "Untagged") << c.label;
    }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
