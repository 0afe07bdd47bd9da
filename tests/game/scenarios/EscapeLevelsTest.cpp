// The shipped escape levels, each loaded from its scene file into a running world with real
// physics and navigation: with every bolt taken out the ramps swing down, the cat crosses them
// and reaches its friend; and two runs of the same level put the cat at the same places, bit for bit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/BusRecorder.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/actors/GenericActor.h"
#include "game/scenarios/EscapeScenario.h"
#include "game/scenarios/NavSlopeSurface.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/scenarios/ProgressWatch.h"
#include "game/structures/Connector.h"

namespace Game::Scenarios::Testing {
namespace {

using CoreTemplate::Scripts::ScenarioEventType;

struct EscapeRun {
    std::vector<glm::vec3> catPath;  // every 15 frames
    int wonAtFrame = -1;
    int slopesCrossed = 0;
    bool friendHappy = false;
};

EscapeRun Play(const std::string& scene) {
    CoreTests::ClearGameEventBuses();
    EscapeRun run;
    Engine::Testing::TestWorld world;
    CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success};
    world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(scene);
    world.Step();
    for (Game::Structures::Connector* connector : world.GetWorld().FindAll<Game::Structures::Connector>())
        connector->Unscrew(1.0f, 1.0f);
    auto* escape = world.GetWorld().FindFirst<EscapeScenario>();
    EXPECT_NE(escape, nullptr) << scene;
    if (!escape)
        return run;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        world.Step();
        if (frame % 15 == 0)
            run.catPath.push_back(escape->Subject()->Position());
        if (run.wonAtFrame < 0 && !results.events.empty())
            run.wonAtFrame = frame;
    }
    EXPECT_EQ(results.events.size(), run.wonAtFrame >= 0 ? 1u : 0u) << scene << ": successes";
    if (const auto* walker = escape->Subject()->Owner().GetComponent<NavSlopeWalker>())
        run.slopesCrossed = walker->SlopesCrossed();
    run.friendHappy = escape->Target()->State() == Game::Actors::ActorState::Happy;
    CoreTests::ClearGameEventBuses();
    return run;
}

TEST(EscapeLevels, EveryBoltOutLetsTheCatReachItsFriendTheSameWayTwice) {
    // Prediction: each level is won within 30 s, after crossing all its ramps, with the friend
    // happy, and a second run repeats the cat's positions exactly.
    struct Case {
        const char* scene;
        int ramps;
    } cases[] = {{"scenes/level-7.json", 1}, {"scenes/level-8.json", 1}, {"scenes/level-9.json", 2}};
    for (const Case& c : cases) {
        const EscapeRun first = Play(c.scene);
        const EscapeRun second = Play(c.scene);
        EXPECT_GE(first.wonAtFrame, 0) << c.scene << ": the cat never reached its friend";
        EXPECT_EQ(first.slopesCrossed, c.ramps) << c.scene << ": ramps crossed";
        EXPECT_TRUE(first.friendHappy) << c.scene << ": the friend is not happy";
        EXPECT_EQ(first.wonAtFrame, second.wonAtFrame) << c.scene << ": won in another frame";
        ASSERT_EQ(first.catPath.size(), second.catPath.size()) << c.scene;
        for (std::size_t i = 0; i < first.catPath.size(); ++i) {
            EXPECT_EQ(first.catPath[i], second.catPath[i]) << c.scene << ": sample " << i << " differs";
            if (first.catPath[i] != second.catPath[i])
                break;
        }
    }
}

TEST(EscapeLevels, EveryOrderAndPaceOfTheBoltsLandsTheRampsWhereTheCatCanWalk) {
    // Prediction: whichever bolt comes out first and however long the player waits before the
    // next, every ramp lands in its landing zone and the cat reaches its friend within 30 s of
    // the last bolt, without the level ever counting as hopeless.
    struct Case {
        const char* scene;
        std::vector<const char*> order;  // connectors by object name, in the order freed
    } cases[] = {
        {"scenes/level-8.json", {"BridgeFront", "BridgeBack"}},
        {"scenes/level-8.json", {"BridgeBack", "BridgeFront"}},
        {"scenes/level-9.json", {"UpperBolt", "LowerBolt"}},
        {"scenes/level-9.json", {"LowerBolt", "UpperBolt"}},
    };
    for (const Case& c : cases) {
        for (const float pause : {0.0f, 0.4f, 1.1f, 2.5f, 6.0f}) {
            const std::string label =
                std::string(c.scene) + " " + c.order[0] + " first, then " + std::to_string(pause) + " s";
            CoreTests::ClearGameEventBuses();
            Engine::Testing::TestWorld world;
            CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success};
            world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(c.scene);
            world.Step();
            world.StepSeconds(1.0f);
            for (std::size_t i = 0; i < c.order.size(); ++i) {
                if (i > 0)
                    world.StepSeconds(pause);
                Game::Structures::Connector* bolt = nullptr;
                for (Game::Structures::Connector* connector :
                     world.GetWorld().FindAll<Game::Structures::Connector>())
                    bolt = connector->Owner().Name() == c.order[i] ? connector : bolt;
                ASSERT_NE(bolt, nullptr) << label << ": no " << c.order[i];
                bolt->Unscrew(1.0f, 1.0f);
            }
            bool hopeless = false;
            for (int frame = 0; frame < 60 * 30 && results.events.empty(); ++frame) {
                world.Step();
                if (const auto* watch = ProgressWatch::For(world.GetWorld()); watch && watch->IsHopeless())
                    hopeless = true;
            }
            EXPECT_EQ(results.events.size(), 1u) << label << ": the cat did not reach its friend";
            EXPECT_FALSE(hopeless) << label << ": counted hopeless on the way";
            for (const NavSlopeSurface* slope : world.GetWorld().FindAll<NavSlopeSurface>())
                EXPECT_TRUE(slope->IsLinked()) << label << ": " << slope->Owner().Path() << " never landed";
            CoreTests::ClearGameEventBuses();
        }
    }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
