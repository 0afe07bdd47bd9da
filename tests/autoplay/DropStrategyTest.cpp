// The drop strategy reading the shipped drop levels as they stand: the piece it frees first, the
// one it frees after that first move lost, and the next move once the ball has moved on.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "autoplay/DropStrategy.h"
#include "engine/core/SceneObject.h"
#include "game/flow/FlowGame.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace Game::Autoplay::Testing {
namespace {

using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;
using Game::Structures::Connector;

// The connector the strategy takes now (its name), and how many connectors it would take at all.
std::string Choice(const std::vector<std::string>& lost, int& candidates) {
    candidates = 0;
    std::string chosen;
    for (const Engine::Ref<Connector>& ref : Game::Structures::Structure::I().Connectors()) {
        const Connector* connector = ref.Get();
        if (!connector || !connector->IsConnected())
            continue;
        if (DropStrategy::Rank(*connector, 1.0f, lost) < std::numeric_limits<float>::infinity()) {
            ++candidates;
            chosen = connector->Owner().Name();
        }
    }
    return chosen;
}

TEST(DropStrategy, FreesWhatHoldsTheBallByWhatLiesBelowAndAvoidsAFirstMoveThatLost) {
    struct Case {
        const char* label;
        const char* scene;
        const char* first;      // taken on a first attempt
        const char* afterLoss;  // taken first once `first` has lost the level
        const char* then;       // taken after `first`, once the ball has settled
    } cases[] = {
        {"level 4: the gate beside the ball, not the trapdoor over red", "scenes/level-4.json", "GateBolt",
         "TrapdoorBolt", "TrapdoorBolt"},
        {"level 5: the trapdoor over green", "scenes/level-5.json", "TrapdoorBolt", "GateBolt", "GateBolt"},
        {"level 6: the upper gate, then the lower trapdoor over green", "scenes/level-6.json",
         "UpperGateBolt", "LowerTrapdoorBolt", "LowerTrapdoorBolt"},
    };
    for (const Case& c : cases) {
        FlowGame game{ShippedBuild()};
        game.WriteShippedLevel(c.scene);
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded()) << c.label;
        game.World().StepSeconds(1.0f);
        int candidates = 0;
        EXPECT_EQ(Choice({}, candidates), c.first) << c.label;
        EXPECT_EQ(candidates, 1) << c.label << ": one connector at a time";
        const std::string firstPath = game.Find(c.first).Path();
        EXPECT_EQ(Choice({firstPath}, candidates), c.afterLoss) << c.label << ": after that first move lost";
        EXPECT_EQ(DropStrategy::FirstDetached(), "") << c.label << ": nothing has come apart";

        game.Find(c.first).GetComponent<Connector>()->Unscrew(1.0f, 1.0f);
        game.World().StepSeconds(DropStrategy::WatchSeconds);
        EXPECT_EQ(DropStrategy::FirstDetached(), firstPath) << c.label;
        // Once a move has been made, the memory of lost first moves no longer steers.
        EXPECT_EQ(Choice({firstPath}, candidates), c.then) << c.label << ": the next move";
    }
}

}  // namespace
}  // namespace Game::Autoplay::Testing
