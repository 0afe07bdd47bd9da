/*
 * Drives the animator through whole frames and checks what it does to the transforms under its
 * object. Most tests describe a controller as JSON, with parameters, clips, states and
 * transitions, and put it on a "Cat"; binding matches track paths to child objects and gathers
 * mistakes in Problems. The tests then set parameters, step the world with fixed frame times and
 * read back local positions, rotations and state names. The last test takes controllers from files
 * instead, through controllerFile and Rebind, and runs the content checker over a scene. A
 * parameter has to be set before the step that should see it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/ContentChecker.h"
#include "engine/testing/TestWorld.h"

using Engine::Animator;
using Engine::AnimatorController;

namespace {

// The controllers here refer to no scene objects, so a reference in the JSON is reported as an
// error as well as resolving to null.
class NoReferences : public Engine::FieldContext {
public:
    Engine::SceneObject* ResolveObject(const Engine::Json&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
    Engine::Json ReferenceTo(const Engine::SceneObject*) override { return nullptr; }
};

/// A controller written as content is.
AnimatorController Controller(const std::string& json) {
    NoReferences context;
    AnimatorController controller;
    Engine::FieldCodec<AnimatorController>::Read(Engine::Json::parse(json), controller, context);
    return controller;
}

/// A curve holding `value` at every time.
std::string Hold(float value) {
    // One key is enough, since a single-key curve gives its value at any time. std::to_string
    // writes 0.2 as 0.200000, which JSON accepts.
    return R"({"keys": [{"time": 0, "value": )" + std::to_string(value) + "}]}";
}

/// A character: "Cat" with a "Body" holding a "Tail", and a "Head"; the animator on "Cat".
struct Character {
    Engine::Testing::TestWorld world;
    Engine::SceneObject* cat = nullptr;
    Engine::Transform* body = nullptr;
    Engine::Transform* tail = nullptr;
    Engine::Transform* head = nullptr;

    Character() {
        cat = &world.CreateObject("Cat");
        body = &world.CreateObject("Body", &cat->GetTransform()).GetTransform();
        tail = &world.CreateObject("Tail", body).GetTransform();
        head = &world.CreateObject("Head", &cat->GetTransform()).GetTransform();
        // A resting height other than 0 lets a test tell a head left alone from one written with a
        // zero position.
        head->SetLocalPosition({0, 1, 0});
    }
    /// An animator with this controller on "Cat"; it wakes (and binds) as it is added.
    Animator& Animate(const std::string& json) {
        auto animator = std::make_unique<Animator>();
        // The controller must be in place before AddComponent, because adding is what binds it;
        // one assigned later would need Rebind.
        animator->controller = Controller(json);
        // Taken before the move, which leaves animator empty; the component itself stays at the
        // same address.
        Animator& added = *animator;
        cat->AddComponent(std::move(animator));
        return added;
    }
    void Frames(int count, float dt) { world.Step(count, dt); }
};

// Happy lifts the head from y 1 to 2; the blend takes 0.5 s. Frames of 0.1 s: the frame that sees
// the parameter starts the blend (still the old pose), then each frame adds a fifth.
const char* const Moods = R"({
    "parameters": [{"name": "IsHappy", "type": "bool"}],
    "clips": [{"name": "Sad", "tracks": [{"path": "Head", "property": "position", "y": {"keys": [{"value": 1}]}}]},
              {"name": "Happy", "tracks": [{"path": "Head", "property": "position", "y": {"keys": [{"value": 2}]}}]}],
    "states": [{"name": "Sad", "clip": "Sad"}, {"name": "Happy", "clip": "Happy"}],
    "transitions": [
        {"from": "Sad", "to": "Happy", "duration": 0.5, "conditions": [{"parameter": "IsHappy", "mode": "if"}]},
        {"from": "Happy", "to": "Sad", "duration": 0.2, "conditions": [{"parameter": "IsHappy", "mode": "ifNot"}]}]
})";

}  // namespace

TEST(Animator, ABoolDrivesATransitionOverItsBlendTime) {
    Character character;
    Animator& animator = character.Animate(Moods);
    // The message is built only if the assertion fails, so front() is not called on an empty list.
    ASSERT_TRUE(animator.Problems().empty()) << animator.Problems().front();
    character.Frames(3, 0.1f);
    EXPECT_EQ(animator.CurrentState(), "Sad") << "the first state is the default";
    EXPECT_FLOAT_EQ(character.head->LocalPosition().y, 1.0f);

    animator.SetBool("IsHappy", true);
    struct Case {
        // Expected after each frame: 0.1 s of a 0.5 s blend adds 0.2 to the weight. After frame 3
        // two steps have counted, so the head is at 1 + 0.4 × (2 − 1) = 1.4.
        float headY;
        const char* state;
        bool blending;
    } happier[] = {{1.0f, "Sad", true}, {1.2f, "Sad", true},    {1.4f, "Sad", true},   {1.6f, "Sad", true},
                   {1.8f, "Sad", true}, {2.0f, "Happy", false}, {2.0f, "Happy", false}};
    for (std::size_t frame = 0; frame < std::size(happier); ++frame) {
        character.Frames(1, 0.1f);
        const Case& c = happier[frame];
        EXPECT_NEAR(character.head->LocalPosition().y, c.headY, 1e-4f)
            << "frame " << frame + 1 << " after IsHappy";
        // The old state stays current until the blend is complete; the name changes to Happy in
        // the frame that reaches full weight.
        EXPECT_EQ(animator.CurrentState(), c.state) << "frame " << frame + 1;
        EXPECT_EQ(animator.IsInTransition(), c.blending) << "frame " << frame + 1;
    }

    animator.SetBool("IsHappy", false);
    // This frame only starts the blend back. The next adds 0.1 / 0.2, half the way from 2 to 1,
    // and the third completes it.
    character.Frames(1, 0.1f);
    EXPECT_EQ(animator.NextState(), "Sad") << "back, over its own 0.2 s";
    character.Frames(1, 0.1f);
    EXPECT_NEAR(character.head->LocalPosition().y, 1.5f, 1e-4f) << "half way";
    character.Frames(1, 0.1f);
    EXPECT_EQ(animator.CurrentState(), "Sad");
    EXPECT_NEAR(character.head->LocalPosition().y, 1.0f, 1e-4f);
}

// Idle, Walk and Run at thresholds 0, 1 and 2: the body rises 0, 0.2 and 0.6 and the tail turns
// 0, 40 and 80 degrees about y. A value between two thresholds mixes those two linearly (the turn
// by slerp), values beyond the ends clamp.
TEST(Animator, AFloatBlendsTheTwoClipsAroundIt) {
    // The blend lists its thresholds as 2, 0, 1, so right results also show that the order of
    // listing does not matter.
    const std::string json = R"({
        "parameters": [{"name": "WalkSpeed", "type": "float"}],
        "clips": [
            {"name": "Idle", "tracks": [{"path": "Body", "property": "position", "y": )" +
                             Hold(0) + R"(},
                                         {"path": "Body/Tail", "property": "rotation", "y": )" +
                             Hold(0) + R"(}]},
            {"name": "Walk", "tracks": [{"path": "Body", "property": "position", "y": )" +
                             Hold(0.2f) + R"(},
                                         {"path": "Body/Tail", "property": "rotation", "y": )" +
                             Hold(40) + R"(}]},
            {"name": "Run", "tracks": [{"path": "Body", "property": "position", "y": )" +
                             Hold(0.6f) + R"(},
                                        {"path": "Body/Tail", "property": "rotation", "y": )" +
                             Hold(80) + R"(}]}],
        "states": [{"name": "Move", "blendParameter": "WalkSpeed", "blend": [
            {"clip": "Run", "threshold": 2}, {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 1}]}]
    })";
    struct Case {
        // At 1.5 the mix is half Walk and half Run: the body at 0.2 + 0.5 × 0.4 = 0.4, the tail at
        // 40 + 0.5 × 40 = 60 degrees. −1 and 5 give the same poses as 0 and 2.
        float walkSpeed;
        float bodyY;
        float tailDegrees;
    } cases[] = {{-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f},  {0.25f, 0.05f, 10.0f}, {0.5f, 0.1f, 20.0f},
                 {1.0f, 0.2f, 40.0f}, {1.5f, 0.4f, 60.0f}, {2.0f, 0.6f, 80.0f},   {5.0f, 0.6f, 80.0f}};
    for (const Case& c : cases) {
        Character character;
        Animator& animator = character.Animate(json);
        ASSERT_TRUE(animator.Problems().empty()) << animator.Problems().front();
        animator.SetFloat("WalkSpeed", c.walkSpeed);
        character.Frames(1, 1.0f / 60.0f);
        EXPECT_NEAR(character.body->LocalPosition().y, c.bodyY, 1e-4f) << "WalkSpeed " << c.walkSpeed;
        // Turning +z by an angle a about y gives (sin a, 0, cos a), so atan2(x, z) returns the
        // angle. It avoids comparing quaternions, where q and −q are the same rotation.
        const glm::vec3 forward = character.tail->LocalRotation() * glm::vec3(0, 0, 1);
        EXPECT_NEAR(glm::degrees(std::atan2(forward.x, forward.z)), c.tailDegrees, 0.01f)
            << "WalkSpeed " << c.walkSpeed;
        EXPECT_NEAR(character.head->LocalPosition().y, 1.0f, 1e-6f) << "what no clip names is left alone";
    }
}

// A 1 s and a 2 s cycle, each rising 0 → 1 over its length, mixed half and half: the state's
// cycle is 1.5 s and both clips stay at the same phase, so at 0.75 s both stand at their middle.
TEST(Animator, BlendedCyclesOfDifferentLengthsStayInStep) {
    Character character;
    Animator& animator = character.Animate(R"({
        "parameters": [{"name": "WalkSpeed", "type": "float", "defaultFloat": 0.5}],
        "clips": [
            {"name": "Short", "length": 1, "tracks": [{"path": "Body", "property": "position", "y": "linear"}]},
            {"name": "Long", "length": 2, "tracks": [{"path": "Body", "property": "position",
                "y": {"keys": [{"time": 0, "value": 0, "outTangent": 0.5}, {"time": 2, "value": 1, "inTangent": 0.5}]}}]}],
        "states": [{"name": "Move", "blendParameter": "WalkSpeed",
                    "blend": [{"clip": "Short", "threshold": 0}, {"clip": "Long", "threshold": 1}]}]})");
    ASSERT_TRUE(animator.Problems().empty()) << animator.Problems().front();
    // No SetFloat is needed: defaultFloat puts the parameter at 0.5. Three steps make 0.75 s, half
    // of the shared 1.5 s cycle. Were each clip to run on its own clock, they would stand at 0.75
    // and 0.375, and the body at 0.5625 instead of 0.5.
    character.Frames(3, 0.25f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.5f, 1e-5f);
    EXPECT_NEAR(character.body->LocalPosition().y, 0.5f, 1e-4f);
}

// Idle → Jump on the trigger "Jump"; Jump (a 0.5 s clip that does not loop) goes back to Idle at
// its end. Any state → Dead on "Dead". One trigger makes one jump; a trigger set while nothing can
// use it waits for its transition.
TEST(Animator, ATriggerFiresItsTransitionOnce) {
    Character character;
    Animator& animator = character.Animate(R"({
        "parameters": [{"name": "Jump", "type": "trigger"}, {"name": "Dead", "type": "trigger"}],
        "clips": [{"name": "Jump", "length": 0.5, "loop": false, "tracks": [{"path": "Body", "property": "position",
                   "y": {"keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}, {"time": 0.5, "value": 0}]}}]}],
        "states": [{"name": "Idle"}, {"name": "Jump", "clip": "Jump"}, {"name": "Dead"}],
        "transitions": [
            {"from": "Idle", "to": "Jump", "duration": 0, "conditions": [{"parameter": "Jump", "mode": "if"}]},
            {"from": "Jump", "to": "Idle", "duration": 0, "hasExitTime": true, "exitTime": 1},
            {"from": "Any", "to": "Dead", "duration": 0.1, "conditions": [{"parameter": "Dead", "mode": "if"}]}]})");
    ASSERT_TRUE(animator.Problems().empty()) << animator.Problems().front();
    const float dt = 0.05f;

    animator.SetTrigger("Jump");
    // With a duration of 0 the switch is complete within the frame that sees the trigger. The jump
    // itself then lasts about ten frames of 0.05 s.
    character.Frames(1, dt);
    EXPECT_EQ(animator.CurrentState(), "Jump");
    EXPECT_FALSE(animator.IsTriggerSet("Jump")) << "the transition consumed it";
    int jumps = 0;
    // Starts as Jump, so the jump already under way is not counted; only a change from another
    // state into Jump is.
    std::string last = animator.CurrentState();
    for (int frame = 0; frame < 60; ++frame) {
        character.Frames(1, dt);
        if (animator.CurrentState() == "Jump" && last != "Jump")
            ++jumps;
        last = animator.CurrentState();
    }
    EXPECT_EQ(jumps, 0) << "back in Idle after half a second, and no second jump";
    EXPECT_EQ(animator.CurrentState(), "Idle");

    // Set during the jump, when no transition tests it: it waits, then fires once back in Idle.
    animator.SetTrigger("Jump");
    // The first trigger starts a jump in this frame and is used up; the one set next arrives while
    // the state is already Jump.
    character.Frames(1, dt);
    animator.SetTrigger("Jump");
    EXPECT_TRUE(animator.IsTriggerSet("Jump")) << "Jump cannot use it";
    // Stops at the first frame outside Jump, before another step can use the waiting trigger. The
    // limit of 20 frames, 1 s, ends the loop even if the jump does not end.
    for (int frame = 0; frame < 20 && animator.CurrentState() == "Jump"; ++frame)
        character.Frames(1, dt);
    EXPECT_EQ(animator.CurrentState(), "Idle") << "the first jump ends";
    // Leaving Jump and starting the next jump take separate frames, so the trigger can be seen
    // still set in Idle.
    EXPECT_TRUE(animator.IsTriggerSet("Jump")) << "the trigger still waits";
    character.Frames(1, dt);
    EXPECT_EQ(animator.CurrentState(), "Jump") << "and fires in the next frame";
    EXPECT_FALSE(animator.IsTriggerSet("Jump"));
    character.Frames(20, dt);
    EXPECT_EQ(animator.CurrentState(), "Idle") << "once";

    animator.SetTrigger("Dead");
    // The blend into Dead takes 0.1 s, so ten frames of 0.05 s complete it and leave time for a
    // wrong restart to show.
    character.Frames(10, dt);
    EXPECT_EQ(animator.CurrentState(), "Dead");
    EXPECT_FALSE(animator.IsInTransition()) << "an Any transition does not lead back into Dead";
    // The one transition that tests Jump starts from Idle, and the Any transition needs the
    // trigger Dead, so this trigger has nothing to fire here.
    animator.SetTrigger("Jump");
    character.Frames(10, dt);
    EXPECT_EQ(animator.CurrentState(), "Dead") << "Dead has no way out";
}

// Each mistake is one sentence naming what is wrong and where; the rest of the controller works.
TEST(Animator, ContentMistakesAreNamedAndTheRestStillPlays) {
    // Every case carries this working track in its Walk clip. It holds the head at 3, while the
    // head rests at 1, so the height shows whether the clip still plays.
    const std::string good = R"({"path": "Head", "property": "position", "y": )" + Hold(3) + "}";
    struct Case {
        const char* label;
        std::string json;
        // The full sentence, compared exactly. Tracks and transitions are counted from 0. A
        // parameter without a type is a float, as the case that tests Speed with "if" shows.
        const char* expected;
    } cases[] = {
        {"a missing child",
         R"({"clips": [{"name": "Walk", "tracks": [{"path": "Body/Tial", "property": "rotation", "y": )" +
             Hold(10) + "}, " + good + R"(]}], "states": [{"name": "Walk", "clip": "Walk"}]})",
         "clip 'Walk' track 0 names 'Body/Tial', which is not a child of 'Cat'"},
        {"an unknown property",
         R"({"clips": [{"name": "Walk", "tracks": [{"path": "Body", "property": "colour"}, )" + good +
             R"(]}], "states": [{"name": "Walk", "clip": "Walk"}]})",
         "clip 'Walk' track 0 animates an unknown property 'colour' (position, rotation or scale)"},
        {"a state with an unknown clip",
         R"({"clips": [{"name": "Walk", "tracks": [)" + good +
             R"(]}], "states": [{"name": "Walk", "clip": "Walk"}, {"name": "Run", "clip": "Sprint"}]})",
         "state 'Run' plays a clip 'Sprint' that does not exist"},
        {"a condition on an unknown parameter",
         R"({"clips": [{"name": "Walk", "tracks": [)" + good +
             R"(]}], "states": [{"name": "Walk", "clip": "Walk"},
             {"name": "Stop"}], "transitions": [{"from": "Walk", "to": "Stop",
             "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]}]})",
         "transition 0 (Walk to Stop) tests no parameter 'Speed'"},
        {"a float tested like a bool",
         R"({"parameters": [{"name": "Speed"}], "clips": [{"name": "Walk", "tracks": [)" + good +
             R"(]}], "states": [{"name": "Walk", "clip": "Walk"}, {"name": "Stop"}], "transitions": [{"from": "Walk",
             "to": "Stop", "conditions": [{"parameter": "Speed", "mode": "if"}]}]})",
         "transition 0 (Walk to Stop) tests the float 'Speed' with 'if' (use greater or less)"},
        {"a transition to nowhere",
         R"({"clips": [{"name": "Walk", "tracks": [)" + good +
             R"(]}], "states": [{"name": "Walk", "clip": "Walk"}],
             "transitions": [{"from": "Walk", "to": "Fly", "hasExitTime": true}]})",
         "transition 0 (Walk to Fly) leads to a state 'Fly' that does not exist"},
        {"a parameter of no known type",
         R"({"parameters": [{"name": "Mood", "type": "string"}], "clips": [{"name": "Walk", "tracks": [)" +
             good + R"(]}], "states": [{"name": "Walk", "clip": "Walk"}]})",
         "parameter 'Mood' has an unknown type 'string' (float, bool or trigger)"},
        {"a blend on a bool",
         R"({"parameters": [{"name": "Fast", "type": "bool"}], "clips": [{"name": "Walk", "tracks": [)" +
             good +
             R"(]}], "states": [{"name": "Walk", "blendParameter": "Fast", "blend": [{"clip": "Walk"}]}]})",
         "state 'Walk' blendParameter needs a float parameter, and 'Fast' is not one"},
    };
    for (const Case& c : cases) {
        Character character;
        Animator& animator = character.Animate(c.json);
        // Exactly one: a mistake must not bring follow-up complaints, such as a missing child also
        // making its clip or state invalid.
        ASSERT_EQ(animator.Problems().size(), 1u) << c.label;
        EXPECT_EQ(animator.Problems().front(), c.expected) << c.label;
        // Each Character has its own world, so the count starts afresh in each case. It is taken
        // before any frame runs, since binding is what logs.
        EXPECT_EQ(character.world.Logs().Count(Engine::LogLevel::Error,
                                               "Animator 'Cat': " + std::string(c.expected)),
                  1u)
            << c.label << ": logged once with the object's path";
        character.Frames(2, 0.1f);
        EXPECT_NEAR(character.head->LocalPosition().y, 3.0f, 1e-5f)
            << c.label << ": the sound track still plays";
    }
}

// The controller in a file under the content folder; the checker reports an animator's mistakes
// with the file, the object and the field.
TEST(Animator, ReadsItsControllerFromTheContentFolderAndTheCheckerReportsItsMistakes) {
    Engine::Testing::TestWorld world;
    Engine::ProjectSettings::Tags();  // read the real settings before the content folder moves
    struct Restore {
        // Saved when restore is constructed, so that has to happen before SetContentDirectory
        // below. The destructor puts the folder back even when an ASSERT leaves the test early, so
        // later tests find their content.
        std::filesystem::path previous = Engine::Application::ContentDirectory();
        ~Restore() { Engine::Application::SetContentDirectory(previous); }
    } restore;
    const std::filesystem::path content = world.DataDirectory() / "content";
    std::filesystem::create_directories(content / "animations");
    std::filesystem::create_directories(content / "scenes");
    Engine::Application::SetContentDirectory(content);
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary: it is destroyed, and the file flushed and closed, at the end
        // of the statement, so the animator can read it at once.
        std::ofstream(content / name) << text;
    };
    write("animations/nod.json",
          R"({"clips": [{"name": "Nod", "tracks": [{"path": "Head", "property": "position",
        "y": {"keys": [{"time": 0, "value": 4}]}}]}], "states": [{"name": "Nod", "clip": "Nod"}]})");
    // Valid JSON, with text where length takes a number, so reading gets as far as the field and
    // can name its path.
    write("animations/broken.json", R"({"clips": [{"name": "Nod", "length": "long"}]})");

    struct Case {
        const char* label;
        const char* file;
        const char* expected;  // "" when the file plays
    } cases[] = {
        {"a file inside the content folder", "animations/nod.json", ""},
        {"a file that is not there", "animations/gone.json",
         "controllerFile 'animations/gone.json' does not exist"},
        {"a path out of the content folder", "../nod.json",
         "controllerFile '../nod.json' must stay inside the content folder"},
        {"a field of the wrong type", "animations/broken.json",
         "controllerFile 'animations/broken.json' at .clips[0].length: expected a number, got a string"},
    };
    for (const Case& c : cases) {
        Engine::SceneObject& cat = world.CreateObject(std::string("Cat ") + c.label);
        Engine::Transform& head = world.CreateObject("Head", &cat.GetTransform()).GetTransform();
        // Adding the component binds it before controllerFile is set. Rebind is what makes it read
        // the file.
        auto& animator = cat.AddComponent<Animator>();
        animator.controllerFile = c.file;
        animator.Rebind();
        if (*c.expected) {
            ASSERT_EQ(animator.Problems().size(), 1u) << c.label;
            EXPECT_EQ(animator.Problems().front(), c.expected) << c.label;
        } else {
            EXPECT_TRUE(animator.Problems().empty()) << c.label << ": " << animator.Problems().front();
            // No frame has been stepped, so the pose is already written during Rebind.
            EXPECT_FLOAT_EQ(head.LocalPosition().y, 4.0f) << c.label;
        }
    }

    // Body exists but has no child Tail, so the path fails at its second part. The controller
    // stands inline in the component's fields, not in a file of its own.
    write("scenes/cat.json", R"({"objects": [{"name": "Cat", "children": [{"name": "Body"}],
        "components": [{"type": "Engine.Animator", "fields": {"controller": {
            "clips": [{"name": "Wag", "tracks": [{"path": "Body/Tail", "property": "rotation"}]}]}}}]}]})");
    const std::vector<Engine::ContentProblem> problems =
        Engine::ContentChecker(content).Check({"scenes/cat.json"});
    ASSERT_EQ(problems.size(), 1u) << problems.front().Line() << "\n" << problems.back().Line();
    EXPECT_NE(problems.front().Line().find("scenes/cat.json"), std::string::npos) << problems.front().Line();
    // The component is named by its type in brackets, not by its position in the list.
    EXPECT_NE(problems.front().Line().find("components[Engine.Animator].fields.controller"),
              std::string::npos)
        << problems.front().Line();
    // The same sentence that Problems gives for a running animator, so a mistake reads alike in
    // both places.
    EXPECT_NE(
        problems.front().Line().find("clip 'Wag' track 0 names 'Body/Tail', which is not a child of 'Cat'"),
        std::string::npos)
        << problems.front().Line();
}
