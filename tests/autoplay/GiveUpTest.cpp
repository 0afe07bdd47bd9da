// The human-like autoplay style on a level that can no longer be won: level 7 with its ramp held
// where it stands (kinematic) on the first try, so that once its bolt is out nothing can change
// the level. Prediction: the restart button pulses 10 s after the last thing that could change the
// level, the random style presses it, the try ends as restarted (not won, not lost), and the next
// try, with the ramp free, is played to a win.

#include <gtest/gtest.h>

#include <string>

#include "autoplay/Autoplayer.h"
#include "core/events/GameEvents.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/FlowGame.h"
#include "game/flow/GameController.h"
#include "game/scenarios/ProgressWatch.h"

namespace {

using CoreTemplate::Scripts::GameStateEventType;
using Game::Autoplay::Autoplayer;
using Game::Autoplay::AutoplayStyle;
using Game::Flow::Testing::FlowGame;

/// Game seconds both tries may take together.
constexpr int MaxFrames = 60 * 240;

TEST(AutoplayGiveUp, TheRandomStyleRestartsALevelThatCanNoLongerChangeAndWinsTheNextTry) {
    for (std::uint32_t seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        FlowGame game({"scenes/first.json", "scenes/level-7.json"});
        game.Start();
        Engine::World& world = game.World().GetWorld();
        auto& autoplayer =
            world.CreateObject("Autoplayer", nullptr, &world.PersistentScene()).AddComponent<Autoplayer>();
        autoplayer.SetStyle(AutoplayStyle::Random, seed);
        bool rampHeld = false;
        for (int frame = 0; frame < MaxFrames && autoplayer.Results().size() < 2; ++frame) {
            game.World().Step();
            const GameStateEventType state = game.Controller().GameState();
            const bool playing =
                state == GameStateEventType::GameplayDefault || state == GameStateEventType::GameplaySpecial;
            if (!rampHeld && playing) {
                for (Engine::RigidBody* body : world.FindAll<Engine::RigidBody>()) {
                    if (body->Owner().Name() == "Ramp") {
                        body->SetIsKinematic(true);
                        rampHeld = true;
                    }
                }
            }
        }
        ASSERT_TRUE(rampHeld) << "level 7 has no body called Ramp";
        ASSERT_EQ(autoplayer.Results().size(), 2u)
            << "two tries did not end (doing " << autoplayer.Activity() << ")";
        const Game::Autoplay::LevelResult& first = autoplayer.Results()[0];
        EXPECT_TRUE(first.restarted) << "the held ramp's try is given up";
        EXPECT_FALSE(first.won);
        EXPECT_GE(first.seconds, Game::Scenarios::ProgressWatch::HopelessSeconds)
            << "not before the restart button pulsed";
        const Game::Autoplay::LevelResult& second = autoplayer.Results()[1];
        EXPECT_TRUE(second.won) << "the free ramp's try is won";
        EXPECT_FALSE(second.restarted);
    }
}

}  // namespace
