// The shipped drop levels played through their real scenes: freeing the leg on the green pad's
// side first rolls the ball onto the green pad and wins; freeing the other leg first loses.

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

TEST(DropLevels, TheGreenSideLegWinsAndTheOtherLoses) {
    struct Case {
        const char* label;
        const char* scene;
        const char* freed;  // the connector unscrewed first
        ScenarioEventType result;
    } cases[] = {
        {"level 4, right leg", "drop-levels/level-4.json", "TopRight", ScenarioEventType::Success},
        {"level 4, left leg", "drop-levels/level-4.json", "TopLeft", ScenarioEventType::Failed},
        {"level 5, left leg", "drop-levels/level-5.json", "TopLeft", ScenarioEventType::Success},
        {"level 5, right leg", "drop-levels/level-5.json", "TopRight", ScenarioEventType::Failed},
        {"level 6, right leg", "drop-levels/level-6.json", "TopRight", ScenarioEventType::Success},
        {"level 6, left leg", "drop-levels/level-6.json", "TopLeft", ScenarioEventType::Failed},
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
            auto* connector = game.Find(c.freed).GetComponent<Game::Structures::Connector>();
            ASSERT_NE(connector, nullptr) << c.label;
            connector->Unscrew(1.0f, 1.0f);
            for (int frame = 0; frame < 60 * 8 && results.events.empty(); ++frame)
                game.World().Step();
            EXPECT_EQ(results.events, std::vector<ScenarioEventType>{c.result})
                << c.label << " after " << wait << " s";
        }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
