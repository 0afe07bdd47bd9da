// The undo history on every shipped level, played through the real scenes: an unscrew taken back
// leaves the level in exactly the state it had before (the same state hash), even while the parts
// it freed are still falling; a move made from the restored state goes on frame for frame as the
// same move made in play; and once the level has its result there is nothing to undo.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/events/BusRecorder.h"
#include "core/events/GameEvents.h"
#include "engine/testing/StateHash.h"
#include "game/flow/FlowGame.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "game/undo/UndoHistory.h"

namespace Game::Undo::Testing {
namespace {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioEventType;
using Game::Flow::Testing::FlowGame;
using Game::Flow::Testing::ShippedBuild;

// A shipped level loaded beside the first scene, settled and in play.
struct PlayedLevel {
    explicit PlayedLevel(const std::string& scene) : game(ShippedBuild()) {
        game.WriteShippedLevel(scene);
        game.Start();
        loaded = game.StepUntilLoaded();
        if (!loaded)
            return;
        GameStateEventBus::Publish(GameStateEventType::GameplaySpecial, GameStateEventType::GameplaySpecial);
        game.World().StepSeconds(1.5f);
        history = game.World().GetWorld().FindFirst<UndoHistory>();
    }
    std::uint64_t Hash() { return Engine::Testing::StateHash(game.World().GetWorld()); }
    std::vector<Structures::Connector*> Connected() {
        std::vector<Structures::Connector*> connected;
        for (const auto& entry : Structures::Structure::I().Connectors()) {
            if (Structures::Connector* connector = entry.Get(); connector && connector->IsConnected())
                connected.push_back(connector);
        }
        return connected;
    }

    FlowGame game;
    bool loaded = false;
    UndoHistory* history = nullptr;
};

const char* const ShippedLevels[] = {
    "scenes/level-1.json", "scenes/level-2.json", "scenes/level-3.json",
    "scenes/level-4.json", "scenes/level-5.json", "scenes/level-6.json",
    "scenes/level-7.json", "scenes/level-8.json", "scenes/level-9.json",
};

TEST(UndoHistory, AnUnscrewTakenBackLeavesTheStateHashOfBeforeOnEveryLevel) {
    // Prediction: after unscrewing the first connector and taking it back 0.25 s later (the freed
    // parts in mid-fall) or 1.5 s later (landed), the state hash is the one taken just before the
    // unscrew, and the connector holds again.
    for (const char* scene : ShippedLevels) {
        for (const float seconds : {0.25f, 1.5f}) {
            const std::string label = std::string(scene) + ", undone after " + std::to_string(seconds) + " s";
            PlayedLevel level(scene);
            ASSERT_TRUE(level.loaded) << label;
            ASSERT_NE(level.history, nullptr) << label << ": the level has no undo history";
            std::vector<Structures::Connector*> connected = level.Connected();
            ASSERT_FALSE(connected.empty()) << label;
            Structures::Connector& connector = *connected.front();
            const std::uint64_t before = level.Hash();
            connector.Unscrew(1.0f, 1.0f);
            ASSERT_FALSE(connector.IsConnected()) << label;
            level.game.World().StepSeconds(seconds);
            ASSERT_NE(level.Hash(), before) << label << ": the unscrew moved nothing";
            if (seconds > 1.0f && !level.history->CanUndo()) {
                // By then a drop level may have its result and an escape level's cat may be
                // crossing a ramp: the undo is refused for those two reasons only.
                const std::string why = level.history->WhyNot();
                EXPECT_TRUE(why == "the level has its result" || why == "the character is crossing a slope")
                    << label << ": undo refused: " << why;
                continue;
            }
            ASSERT_TRUE(level.history->Undo()) << label;
            EXPECT_EQ(level.Hash(), before) << label << ": the level is not where it was before the unscrew";
            EXPECT_TRUE(connector.IsConnected()) << label;
            EXPECT_EQ(level.history->Moves(), 0u) << label;
            // The level goes on from there: a step later nothing has jumped back.
            level.game.World().Step(1);
            EXPECT_TRUE(connector.IsConnected()) << label << ": the restored joints came apart";
        }
    }
}

TEST(UndoHistory, AMoveMadeFromARestoredStateGoesOnAsItDidInPlayOnEveryLevel) {
    // Prediction: on every shipped level, after the first unscrew is taken back and a frame has
    // run, a second move (the last connector still holding; on a level of one connector, that one
    // again a frame later) is made in play and watched, frame by
    // frame; that move is taken back (the state hash of just before it) and made again at once
    // from the restored state, and every frame of the second run has the state hash of the same
    // frame of the first, rigid bodies, actors' poses, effects and all. Watched 3 s on the
    // demolition levels, 1 s on the drop and escape levels (before the move decides them).
    for (const char* scene : ShippedLevels) {
        const bool demolition = std::string(scene) <= "scenes/level-3.json";
        const int frames = demolition ? 180 : 60;
        PlayedLevel level(scene);
        ASSERT_TRUE(level.loaded) << scene;
        std::vector<Structures::Connector*> connected = level.Connected();
        ASSERT_FALSE(connected.empty()) << scene;
        connected.front()->Unscrew(1.0f, 1.0f);
        level.game.World().StepSeconds(0.25f);
        ASSERT_TRUE(level.history->Undo()) << scene << ": " << level.history->WhyNot();
        level.game.World().Step(1);

        Structures::Connector* other = level.Connected().back();
        const std::uint64_t beforeMove = level.Hash();
        std::vector<std::uint64_t> runs[2];
        for (int run = 0; run < 2; ++run) {
            other->Unscrew(1.0f, 1.0f);
            for (int frame = 0; frame < frames; ++frame) {
                level.game.World().Step(1);
                runs[run].push_back(level.Hash());
            }
            if (run == 0) {
                ASSERT_TRUE(level.history->Undo()) << scene << ": " << level.history->WhyNot();
                ASSERT_EQ(level.Hash(), beforeMove)
                    << scene << ": the undo of the second move went elsewhere";
                ASSERT_TRUE(other->IsConnected()) << scene;
            }
        }
        ASSERT_NE(runs[0].back(), beforeMove) << scene << ": the second move changed nothing";
        for (int frame = 0; frame < frames; ++frame) {
            if (runs[1][frame] != runs[0][frame]) {
                ADD_FAILURE() << scene << ": the move made again from the restored state parts from the "
                              << "move made in play at frame " << frame + 1 << " of " << frames;
                break;
            }
        }
    }
}

TEST(UndoHistory, NothingToUndoOnceTheLevelHasItsResult) {
    // Prediction: a drop level won (level 4, gate) or lost (level 4, trapdoor) refuses to undo
    // the move that decided it, and the level stays as the result left it.
    struct Case {
        const char* label;
        const char* bolt;
        ScenarioEventType result;
    } cases[] = {
        {"won", "GateBolt", ScenarioEventType::Success},
        {"lost", "TrapdoorBolt", ScenarioEventType::Failed},
    };
    for (const Case& c : cases) {
        PlayedLevel level("scenes/level-4.json");
        ASSERT_TRUE(level.loaded) << c.label;
        CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success,
                                                          ScenarioEventType::Failed};
        level.game.Find(c.bolt).GetComponent<Structures::Connector>()->Unscrew(1.0f, 1.0f);
        EXPECT_EQ(level.history->Moves(), 1u) << c.label;
        for (int frame = 0; frame < 60 * 5 && results.events.empty(); ++frame)
            level.game.World().Step();
        ASSERT_EQ(results.events, std::vector<ScenarioEventType>{c.result}) << c.label;
        EXPECT_FALSE(level.history->CanUndo()) << c.label;
        EXPECT_EQ(level.history->WhyNot(), "the level has its result") << c.label;
        const std::uint64_t after = level.Hash();
        EXPECT_FALSE(level.history->Undo()) << c.label;
        EXPECT_EQ(level.Hash(), after) << c.label << ": a refused undo changed the level";
    }
}

TEST(UndoHistory, NothingToUndoBeforeTheFirstMoveOrOutsidePlay) {
    PlayedLevel level("scenes/level-1.json");
    ASSERT_TRUE(level.loaded);
    EXPECT_EQ(level.history->WhyNot(), "no move to take back");
    level.Connected().front()->Unscrew(1.0f, 1.0f);
    GameStateEventBus::Publish(GameStateEventType::Menu, GameStateEventType::Menu);
    EXPECT_EQ(level.history->WhyNot(), "the level is not being played");
    GameStateEventBus::Publish(GameStateEventType::GameplaySpecial, GameStateEventType::GameplaySpecial);
    EXPECT_TRUE(level.history->CanUndo());
}

}  // namespace
}  // namespace Game::Undo::Testing
