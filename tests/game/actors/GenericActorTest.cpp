// The shipped actors played through their real animators: each state switches its effects and
// shows a pose a player can read from afar (a hop with the arms up, a slump, lying on the side).

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/actors/GenericActor.h"
#include "testing/GameTestWorld.h"

namespace Game::Actors::Testing {
namespace {

/// One shipped actor prefab standing alone in a fresh world.
struct StandingActor {
    // Builds a scene file holding just the given prefab, loads it the way shipped scenes are
    // loaded, and runs one frame, so the actor has been through a step before a test changes its
    // state.
    explicit StandingActor(const std::string& prefab) {
        const auto file = world.DataDirectory() / "actor.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement; the
        // scene manager below would otherwise read an incomplete file.
        std::ofstream(file) << R"({"name": "ActorTest", "objects": [{"prefab": ")" << prefab << R"("}]})";
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(file);
        world.Step();
    }
    // Relies on the prefab containing a GenericActor. Each world holds one prefab, so the first
    // one found is the actor under test.
    GenericActor& Actor() { return *world.GetWorld().FindFirst<GenericActor>(); }
    Engine::SceneObject& Find(const std::string& name) {
        const Engine::SceneObject* found = nullptr;
        // Inactive objects are included because the effects are switched through their active
        // flag: a hidden "SadVFX" must still be found to check that it is off.
        world.GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
            if (object.Name() == name)
                found = &object;
            return found == nullptr;
        });
        EXPECT_NE(found, nullptr) << "no object named " << name;
        return const_cast<Engine::SceneObject&>(*found);
    }
    // The highest the body rises and the lowest its up direction leans towards the viewer (-z),
    // sampled every frame over `seconds`.
    struct Pose {
        // Starts far below any real height, so the first sampled frame replaces it.
        float highest = -1e9f;
        // Starts at zero, so a body that only leans backwards reports 0 rather than a negative
        // lean.
        float forwardLean = 0.0f;
        // Unlike the other two this is no extreme: each frame overwrites it, leaving the value of
        // the last frame watched.
        float uprightness = 1.0f;
    };
    Pose Watch(float seconds) {
        Pose pose;
        Engine::Transform& body = Find("Body").GetTransform();
        // The frame count is truncated to a whole number at 60 frames a second: 1.0 s gives 60
        // samples, each taken after its step so that it sees the pose just animated.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            world.Step();
            pose.highest = std::max(pose.highest, body.LocalPosition().y);
            pose.forwardLean = std::max(pose.forwardLean, -body.Up().z);
            pose.uprightness = body.Up().y;
        }
        return pose;
    }
    Game::Testing::GameTestWorld world;
};

// Each case drives the actor only through ChangeState, then judges it from outside: the animator's
// state, the two effects' active flags and the pose of the body.
TEST(GenericActor, EachStatePlaysItsClipAndShowsItsEffect) {
    struct Case {
        const char* label;
        const char* prefab;
        // May be empty: the actor then stays in the state it starts in, which for the bad actor is
        // "Idle".
        std::vector<ActorState> states;  // set in turn, half a second apart
        const char* animatorState;       // where the animator ends up
        bool sadShown;
        bool happyShown;
    } cases[] = {
        {"good actor waiting", "prefabs/drop/good-actor.json", {ActorState::Sad}, "Sad", true, false},
        {"bad actor waiting", "prefabs/drop/bad-actor.json", {}, "Idle", false, false},
        {"good actor wins",
         "prefabs/drop/good-actor.json",
         {ActorState::Sad, ActorState::Happy},
         "Happy",
         false,
         true},
        {"bad actor gloats", "prefabs/drop/bad-actor.json", {ActorState::Happy}, "Happy", false, true},
        {"good actor loses",
         "prefabs/drop/good-actor.json",
         {ActorState::Sad, ActorState::Dead},
         "Dead",
         false,
         false},
        {"bad actor beaten", "prefabs/drop/bad-actor.json", {ActorState::Dead}, "Dead", false, false},
        {"happy, then sad again",
         "prefabs/drop/good-actor.json",
         {ActorState::Happy, ActorState::Sad},
         "Sad",
         true,
         false},
    };
    for (const Case& c : cases) {
        // A fresh world per case, so no pose or effect carries over from the case before.
        StandingActor standing(c.prefab);
        GenericActor& actor = standing.Actor();
        Engine::Animator* animator = actor.GetAnimator();
        ASSERT_NE(animator, nullptr) << c.label << ": the prefab wires its animator";
        // The message is evaluated only when the check fails, so front() is reached only with at
        // least one problem in the list.
        EXPECT_TRUE(animator->Problems().empty()) << c.label << ": " << animator->Problems().front();
        for (ActorState state : c.states) {
            actor.ChangeState(state);
            // Runs after the last state too, so the watch below begins half a second into the
            // final clip, past the start of its transition.
            standing.world.StepSeconds(0.5f);
        }
        // Watching steps the world, so the state and effects checked next are read a full second
        // later: they must last, not just flash up after the change.
        const StandingActor::Pose pose = standing.Watch(1.0f);
        EXPECT_EQ(animator->CurrentState(), c.animatorState) << c.label;
        EXPECT_EQ(standing.Find("SadVFX").ActiveSelf(), c.sadShown) << c.label << ": sad effect";
        EXPECT_EQ(standing.Find("HappyVFX").ActiveSelf(), c.happyShown) << c.label << ": happy effect";
        // A std::string, so the comparisons below go by content and not by pointer.
        const std::string state = c.animatorState;
        if (state == "Happy") {
            EXPECT_GT(pose.highest, 0.2f) << c.label << ": it hops";
            EXPECT_TRUE(animator->GetBool(GenericActor::IsHappyParam)) << c.label;
        } else if (state == "Dead") {
            // The y part of a unit up vector is the sine of its angle above the horizon: 0.1
            // allows about 6 degrees either way, on either side.
            EXPECT_LT(std::abs(pose.uprightness), 0.1f) << c.label << ": it lies on its side";
            EXPECT_GT(standing.Find("Ghost").GetTransform().LocalScale().y, 0.3f)
                << c.label << ": a ghost rises";
        } else if (state == "Sad") {
            // A lean of 0.15 is a tilt of roughly 9 degrees towards the viewer, reached at least
            // once during the watch.
            EXPECT_GT(pose.forwardLean, 0.15f) << c.label << ": it slumps forwards";
            EXPECT_LT(pose.highest, 0.01f) << c.label << ": feet on the ground";
        } else {
            EXPECT_GT(pose.uprightness, 0.99f) << c.label << ": it stands straight";
        }
        // The ghost object exists in every case and is told apart by its scale alone, so the
        // living states must keep it shrunk to almost nothing.
        if (state != "Dead") {
            EXPECT_LT(standing.Find("Ghost").GetTransform().LocalScale().y, 0.01f)
                << c.label << ": no ghost while alive";
        }
    }
}

}  // namespace
}  // namespace Game::Actors::Testing
