// The progress watch on the shipped level 7 (one ramp bolted upright above the cat's friend),
// through real physics and navigation. Prediction: while a bolt is joined, or once the freed ramp
// has let the cat walk to its friend, the level is never hopeless; with the ramp held where it
// stands and its bolt out, nothing can change the level once the flung bolts lie still, and 10 s
// after that the watch says so
// and the HUD's restart button pulses, growing up to 15 % and never shrinking below its size.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/events/BusRecorder.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/scenarios/ProgressWatch.h"
#include "game/structures/Connector.h"
#include "ui/RestartButton.h"

namespace Game::Scenarios::Testing {
namespace {

using CoreTemplate::Scripts::ScenarioEventType;

struct Watched {
    float firstHopeless = -1.0f;  // game seconds after the load, -1: never
    float lastPossible = -1.0f;   // the last frame something could still change the level
    bool won = false;
    float smallestScale = 1e9f;
    float largestScale = 0.0f;
    bool pulsedBeforeHopeless = false;
};

Watched Watch(bool freeBolt, bool holdRamp) {
    CoreTests::ClearGameEventBuses();
    Engine::Testing::TestWorld world;
    CoreTests::BusRecorder<ScenarioEventType> results{ScenarioEventType::Success};
    world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("scenes/level-7.json");
    world.Step();
    Engine::SceneObject& restart = world.CreateObject("RestartButton");
    restart.AddComponent<Engine::UiRect>();
    restart.AddComponent<Engine::Button>();
    auto& button = restart.AddComponent<Game::UI::RestartButton>();
    if (holdRamp) {
        for (Engine::RigidBody* body : world.GetWorld().FindAll<Engine::RigidBody>()) {
            if (body->Owner().Name() == "Ramp")
                body->SetIsKinematic(true);
        }
    }
    if (freeBolt) {
        for (Game::Structures::Connector* connector : world.GetWorld().FindAll<Game::Structures::Connector>())
            connector->Unscrew(1.0f, 1.0f);
    }
    Watched watched;
    const int frames = 60 * 20;
    for (int frame = 1; frame <= frames; ++frame) {
        world.Step();
        const ProgressWatch* watch = ProgressWatch::For(world.GetWorld());
        const bool hopeless = watch && watch->IsHopeless();
        if (ProgressWatch::ProgressPossible(world.GetWorld()))
            watched.lastPossible = static_cast<float>(frame) / 60.0f;
        if (hopeless && watched.firstHopeless < 0.0f)
            watched.firstHopeless = static_cast<float>(frame) / 60.0f;
        const float scale = restart.GetTransform().LocalScale().x;
        if (!hopeless && button.IsPulsing())
            watched.pulsedBeforeHopeless = true;
        if (hopeless) {
            watched.smallestScale = std::min(watched.smallestScale, scale);
            watched.largestScale = std::max(watched.largestScale, scale);
        }
    }
    watched.won = !results.events.empty();
    CoreTests::ClearGameEventBuses();
    return watched;
}

TEST(ProgressWatch, OnlyALevelThatNothingCanChangeTurnsHopelessAfterTenSecondsAndThenRestartPulses) {
    struct Case {
        const char* what;
        bool freeBolt;
        bool holdRamp;
        bool hopeless;
        bool won;
    } cases[] = {
        {"the bolt still joined", false, false, false, false},
        {"the bolt still joined, the ramp held", false, true, false, false},
        {"the bolt out, the ramp free", true, false, false, true},
        {"the bolt out, the ramp held", true, true, true, false},
    };
    for (const Case& c : cases) {
        const Watched watched = Watch(c.freeBolt, c.holdRamp);
        EXPECT_EQ(watched.won, c.won) << c.what;
        EXPECT_FALSE(watched.pulsedBeforeHopeless) << c.what;
        if (!c.hopeless) {
            EXPECT_LT(watched.firstHopeless, 0.0f)
                << c.what << ": hopeless after " << watched.firstHopeless << " s";
            continue;
        }
        // Ten seconds after the flung bolts came to rest, the last thing that moved.
        EXPECT_NEAR(watched.firstHopeless - watched.lastPossible, ProgressWatch::HopelessSeconds,
                    2.0f / 60.0f)
            << c.what;
        EXPECT_GE(watched.smallestScale, 1.0f - 1e-4f) << c.what << ": the pulse shrank the button";
        EXPECT_GT(watched.largestScale, 1.0f + 0.9f * Game::UI::RestartButton::PulseAmount)
            << c.what << ": the button did not pulse";
        EXPECT_LE(watched.largestScale, 1.0f + Game::UI::RestartButton::PulseAmount + 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace Game::Scenarios::Testing
