// The shipped drop levels played through their real scenes: bolts freed in one order roll or drop
// the ball onto the green pad and win; the careless orders drop it on a red pad or the ground.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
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

std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::string(BOLTFALL_CONTENT_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DropLevels, TheRightBoltsInTheRightOrderWinAndCarelessOnesLose) {
    struct Case {
        const char* label;
        const char* scene;
        std::vector<const char*> freed;  // connectors unscrewed in this order, each once the last settled
        ScenarioEventType result;
    } cases[] = {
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
    };
    // The bolt is freed at a few moments after the load: the ball has settled by then in any case.
    for (const float wait : {1.0f, 1.7f, 2.9f})
        for (const Case& c : cases) {
            FlowGame game{ShippedBuild()};
            game.Write("scenes/flow-test-level.json", ReadContent(c.scene));
            game.Start();
            ASSERT_TRUE(game.StepUntilLoaded()) << c.label << ": the level did not load";
            CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success,
                                                              ScenarioEventType::Failed};
            game.World().StepSeconds(wait);
            ASSERT_TRUE(results.events.empty()) << c.label << ": decided before any bolt was touched";
            for (const char* name : c.freed) {
                auto* connector = game.Find(name).GetComponent<Game::Structures::Connector>();
                ASSERT_NE(connector, nullptr) << c.label << ": " << name;
                connector->Unscrew(1.0f, 1.0f);
                for (int frame = 0; frame < 60 * 5 && results.events.empty(); ++frame)
                    game.World().Step();
            }
            EXPECT_EQ(results.events, std::vector<ScenarioEventType>{c.result})
                << c.label << " after " << wait << " s";
        }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
