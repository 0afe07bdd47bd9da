// The drop levels, hand-made and generated, played through their real scenes: bolts freed in one
// order roll or drop the ball onto the green pad and win; the careless orders drop it on a red
// pad or the ground.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/BusRecorder.h"
#include "engine/core/SceneObject.h"
#include "game/actors/GenericActor.h"
#include "game/flow/FlowGame.h"
#include "game/structures/Connector.h"

namespace Game::Scenarios::Testing {
namespace {

using CoreTemplate::Scripts::ScenarioEventType;
using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;

struct DropCase {
    const char* label;
    const char* scene;
    std::vector<const char*> freed;  // connectors unscrewed in this order, each once the last settled
    ScenarioEventType result;
};

const std::vector<DropCase>& DropCases() {
    static const std::vector<DropCase> cases = {
        {"level 4, gate", "scenes/level-4.json", {"GateBolt"}, ScenarioEventType::Success},
        {"level 4, trapdoor", "scenes/level-4.json", {"TrapdoorBolt"}, ScenarioEventType::Failed},
        {"level 5, trapdoor", "scenes/level-5.json", {"TrapdoorBolt"}, ScenarioEventType::Success},
        {"level 5, gate", "scenes/level-5.json", {"GateBolt"}, ScenarioEventType::Failed},
        {"level 6, upper gate then lower trapdoor",
         "scenes/level-6.json",
         {"UpperGateBolt", "LowerTrapdoorBolt"},
         ScenarioEventType::Success},
        {"level 6, upper trapdoor", "scenes/level-6.json", {"UpperTrapdoorBolt"}, ScenarioEventType::Failed},
        {"level 6, upper gate then lower gate",
         "scenes/level-6.json",
         {"UpperGateBolt", "LowerGateBolt"},
         ScenarioEventType::Failed},
        {"level 6, lower gate then upper gate",
         "scenes/level-6.json",
         {"LowerGateBolt", "UpperGateBolt"},
         ScenarioEventType::Failed},
        // Generated levels, one or two of each family (tools/levelgen/families/drop.py).
        {"gate 201, gate", "scenes/generated/drop-gate-201.json", {"GateBolt"}, ScenarioEventType::Success},
        {"gate 201, trapdoor",
         "scenes/generated/drop-gate-201.json",
         {"TrapdoorBolt"},
         ScenarioEventType::Failed},
        {"gate 205 (raised pad), gate",
         "scenes/generated/drop-gate-205.json",
         {"GateBolt"},
         ScenarioEventType::Success},
        {"trapdoor 251, trapdoor",
         "scenes/generated/drop-trapdoor-251.json",
         {"TrapdoorBolt"},
         ScenarioEventType::Success},
        {"trapdoor 251, gate",
         "scenes/generated/drop-trapdoor-251.json",
         {"GateBolt"},
         ScenarioEventType::Failed},
        {"trapdoor 253, trapdoor",
         "scenes/generated/drop-trapdoor-253.json",
         {"TrapdoorBolt"},
         ScenarioEventType::Success},
        {"cascade 301, upper gate then lower trapdoor",
         "scenes/generated/drop-cascade-301.json",
         {"UpperGateBolt", "LowerTrapdoorBolt"},
         ScenarioEventType::Success},
        {"cascade 301, upper trapdoor",
         "scenes/generated/drop-cascade-301.json",
         {"UpperTrapdoorBolt"},
         ScenarioEventType::Failed},
        {"cascade 301, lower gate then upper gate",
         "scenes/generated/drop-cascade-301.json",
         {"LowerGateBolt", "UpperGateBolt"},
         ScenarioEventType::Failed},
        {"cascade 302, upper gate then lower gate",
         "scenes/generated/drop-cascade-302.json",
         {"UpperGateBolt", "LowerGateBolt"},
         ScenarioEventType::Success},
        {"cascade 302, upper gate then lower trapdoor",
         "scenes/generated/drop-cascade-302.json",
         {"UpperGateBolt", "LowerTrapdoorBolt"},
         ScenarioEventType::Failed},
        {"steps 354 (raised pad), first gate then second gate",
         "scenes/generated/drop-steps-354.json",
         {"FirstGateBolt", "SecondGateBolt"},
         ScenarioEventType::Success},
        {"steps 354, first gate then second trapdoor",
         "scenes/generated/drop-steps-354.json",
         {"FirstGateBolt", "SecondTrapdoorBolt"},
         ScenarioEventType::Failed},
        {"combo 402, upper gate, first gate, second trapdoor",
         "scenes/generated/drop-combo-402.json",
         {"UpperGateBolt", "FirstGateBolt", "SecondTrapdoorBolt"},
         ScenarioEventType::Success},
        {"combo 402, upper gate then first trapdoor",
         "scenes/generated/drop-combo-402.json",
         {"UpperGateBolt", "FirstTrapdoorBolt"},
         ScenarioEventType::Failed},
        {"combo 403, upper gate, first gate, second gate",
         "scenes/generated/drop-combo-403.json",
         {"UpperGateBolt", "FirstGateBolt", "SecondGateBolt"},
         ScenarioEventType::Success},
        {"combo 403, upper gate, first gate, second trapdoor",
         "scenes/generated/drop-combo-403.json",
         {"UpperGateBolt", "FirstGateBolt", "SecondTrapdoorBolt"},
         ScenarioEventType::Failed},
    };
    return cases;
}

// Plays `c` from a fresh load: waits `wait` s, then frees its bolts in order, each once the last
// has settled, at `frameTime` seconds a frame; returns the results published.
std::vector<ScenarioEventType> PlayDrop(const DropCase& c, float wait, float frameTime) {
    FlowGame game{ShippedBuild()};
    game.WriteShippedLevel(c.scene);
    game.Start();
    EXPECT_TRUE(game.StepUntilLoaded()) << c.label << ": the level did not load";
    CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success, ScenarioEventType::Failed};
    game.World().StepSeconds(wait, frameTime);
    EXPECT_TRUE(results.events.empty()) << c.label << ": decided before any bolt was touched";
    for (const char* name : c.freed) {
        auto* connector = game.Find(name).GetComponent<Game::Structures::Connector>();
        EXPECT_NE(connector, nullptr) << c.label << ": " << name;
        if (!connector)
            return results.events;
        connector->Unscrew(1.0f, 1.0f);
        const int frames = static_cast<int>(5.0f / frameTime);
        for (int frame = 0; frame < frames && results.events.empty(); ++frame)
            game.World().Step(1, frameTime);
    }
    return results.events;
}

TEST(DropLevels, TheRightBoltsInTheRightOrderWinAndCarelessOnesLose) {
    // The bolt is freed at a few moments after the load: the ball has settled by then in any case.
    for (const float wait : {1.0f, 1.7f, 2.9f})
        for (const DropCase& c : DropCases()) {
            EXPECT_EQ(PlayDrop(c, wait, 1.0f / 60.0f), std::vector<ScenarioEventType>{c.result})
                << c.label << " after " << wait << " s";
        }
}

TEST(DropLevels, TheOutcomeIsTheSameAtAnyFrameRate) {
    // Prediction: the physics steps at its own fixed 0.02 s whatever the frame time, so the same
    // bolts freed in the same order decide a drop level the same way at 30, 60 and 144 frames a
    // second.
    for (const float frameTime : {1.0f / 30.0f, 1.0f / 144.0f})
        for (const DropCase& c : DropCases()) {
            EXPECT_EQ(PlayDrop(c, 1.7f, frameTime), std::vector<ScenarioEventType>{c.result})
                << c.label << " at " << 1.0f / frameTime << " frames a second";
        }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
