// The camera brain over two virtual cameras built in code, and the brain of the shipped level
// base carrying the player's orbit to the main camera.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "cameras/CameraBrain.h"
#include "cameras/VirtualCamera.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/UiRect.h"
#include "game/flow/FlowGame.h"

namespace Game::Cameras::Testing {
namespace {

// Checks how the brain drives the main camera from its virtual cameras: the jump in the first
// frame, blends along a curve, switches that are redundant, reversed or out of range, and the
// skipping of tiny corrections. These tests build a Rig, step its world and compare the main
// camera with a view's pose. The last test plays the shipped build instead and drags a simulated
// finger. Each case gets a new Rig or game, so no camera state passes from one to the next.
constexpr float Frame = 1.0f / 60.0f;

/// A brain with the play view (camera 0) and a close-up (camera 1) below it, and a main camera
/// elsewhere in the scene, placed far from both poses.
struct Rig {
    // The raw pointers below refer to objects created in this world, so they are usable only while
    // the Rig exists.
    Engine::Testing::TestWorld world;
    CameraBrain* brain = nullptr;
    Engine::Transform* view0 = nullptr;
    Engine::Transform* view1 = nullptr;
    Engine::Transform* main = nullptr;

    // Static, so a test can compute an expected point from the poses themselves; they lie about
    // 11.6 units apart.
    static inline const glm::vec3 Pose0{0.0f, 2.0f, -10.0f};
    static inline const glm::vec3 Pose1{6.0f, 9.0f, -3.0f};

    Rig() {
        Engine::SceneObject& cameraObject = world.CreateObject("MainCamera");
        cameraObject.SetTag(Engine::Camera::MainCameraTag);
        cameraObject.AddComponent<Engine::Camera>();
        main = &cameraObject.GetTransform();
        // A camera that the brain never wrote would stay here, so ExpectAt cannot pass by
        // accident.
        main->SetPosition({100.0f, 100.0f, 100.0f});

        Engine::SceneObject& root = world.CreateObject("Brain");
        root.SetActive(false);  // the poses exist before the brain wakes, as in a loaded scene
        // View0 is created before View1, matching the indices 0 and 1 that the tests pass to
        // ActivateCamera.
        Engine::SceneObject& first = world.CreateObject("View0", &root.GetTransform());
        first.AddComponent<VirtualCamera>();
        view0 = &first.GetTransform();
        view0->SetPosition(Pose0);
        view0->LookAt({0.0f, 0.0f, 0.0f});
        Engine::SceneObject& second = world.CreateObject("View1", &root.GetTransform());
        second.AddComponent<VirtualCamera>();
        view1 = &second.GetTransform();
        view1->SetPosition(Pose1);
        view1->LookAt({1.0f, 0.0f, 2.0f});
        brain = &root.AddComponent<CameraBrain>();
        root.SetActive(true);
    }

    void ExpectAt(const Engine::Transform& pose, const std::string& label, float tolerance = 1e-4f) {
        EXPECT_LT(glm::distance(main->Position(), pose.Position()), tolerance) << label;
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so the default tolerance of
        // 1e-4 admits about 1.6 degrees.
        EXPECT_GT(std::abs(glm::dot(main->Rotation(), pose.Rotation())), 1.0f - tolerance) << label;
    }
};

// Reference for the blended rotation: negating one input when the dot product is negative takes
// the shorter way round. The weighted sum is shorter than a unit quaternion and must be
// normalised; halfway between rotations 90 degrees apart its length is about 0.92.
glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
    if (glm::dot(a, b) < 0.0f)
        b = -b;
    return glm::normalize(a * (1.0f - t) + b * t);
}

TEST(CameraBrain, TheMainCameraJumpsToThePlayViewInTheFirstFrame) {
    Rig rig;
    // Checked before any step: the brain has already switched the views when its object was
    // activated.
    EXPECT_TRUE(rig.view0->Owner().ActiveSelf());
    EXPECT_FALSE(rig.view1->Owner().ActiveSelf()) << "only camera 0 stays on";
    rig.world.Step();
    rig.ExpectAt(*rig.view0, "first frame");
    EXPECT_FALSE(rig.brain->IsBlending());
}

TEST(CameraBrain, ABlendRunsTwoSecondsAlongTheCurveTowardsTheMovingTarget) {
    struct Case {
        const char* label;
        Engine::AnimationCurve curve;
        // The expected weight in closed form, computed apart from the engine's curve. Ease in-out
        // gives 0.75 - 0.25 = 0.5 at s = 0.5. The overshooting polynomial reaches 1 at s = 0.25
        // and would peak at 1.25 at s = 0.5, so its result is capped with min.
        std::function<float(float)> weight;  // of normalised time
    } cases[] = {
        {"ease in-out", Engine::AnimationCurve::EaseInOut(0, 0, 1, 1),
         [](float s) { return 3 * s * s - 2 * s * s * s; }},
        {"linear", Engine::AnimationCurve::Linear(0, 0, 1, 1), [](float s) { return s; }},
        // Leaves 0 with slope 6 and overshoots 1 from s = 0.5: the weight is held at 1 there.
        {"overshooting", Engine::AnimationCurve({{0, 0, 0, 6}, {1, 1, 0, 0}}),
         [](float s) { return std::min(1.0f, 4 * s * s * s - 9 * s * s + 6 * s); }},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.world.Step();
        rig.brain->blendAnimationCurve = c.curve;
        // The blend starts from camera 0's pose, wherever the main camera happens to be.
        rig.main->SetPosition({-40.0f, 0.0f, 0.0f});
        // Taken before the switch; view0 is not moved afterwards, so this stays the start of the
        // blend.
        const glm::vec3 from = rig.view0->Position();
        const glm::quat fromRotation = rig.view0->Rotation();
        rig.brain->ActivateCamera(1);
        EXPECT_FALSE(rig.view0->Owner().ActiveSelf()) << c.label;
        EXPECT_TRUE(rig.view1->Owner().ActiveSelf()) << c.label;
        ASSERT_TRUE(rig.brain->IsBlending()) << c.label;

        for (int frame = 1; frame <= 120; ++frame) {
            // The target moves before the step, so the brain must use its new pose in the same
            // frame; over 120 frames it travels 6 units.
            rig.view1->SetPosition(rig.view1->Position() + glm::vec3(0.05f, 0.0f, 0.0f));
            rig.world.Step(1, Frame);
            const float w = c.weight(std::min(frame * Frame / 2.0f, 1.0f));
            // For ease in-out at frame 60, s = 0.5 and w = 0.5. The target has reached (9, 9, -3),
            // so the expected point is (4.5, 5.5, -6.5).
            const glm::vec3 expected = from + (rig.view1->Position() - from) * w;
            EXPECT_LT(glm::distance(rig.main->Position(), expected), 2e-3f) << c.label << ", frame " << frame;
            EXPECT_GT(std::abs(glm::dot(rig.main->Rotation(), Nlerp(fromRotation, rig.view1->Rotation(), w))),
                      1.0f - 1e-5f)
                << c.label << ", frame " << frame;
        }
        // 120 frames of 1/60 s sum to 2 s give or take a rounding: at most one frame more.
        if (rig.brain->IsBlending())
            rig.world.Step(1, Frame);
        EXPECT_FALSE(rig.brain->IsBlending()) << c.label;
        // With the blend over, a move of a whole unit must be matched in one step, without any
        // weighting.
        rig.view1->SetPosition(rig.view1->Position() + glm::vec3(0.0f, 1.0f, 0.0f));
        rig.world.Step(1, Frame);
        rig.ExpectAt(*rig.view1, std::string(c.label) + ": following camera 1 after the blend");
    }
}

TEST(CameraBrain, SwitchingsThatChangeNothingAndOneBackMidBlend) {
    {
        Rig rig;
        rig.world.Step();
        rig.brain->ActivateCamera(0);
        EXPECT_FALSE(rig.brain->IsBlending()) << "camera 0 again";
        rig.world.Step();
        rig.ExpectAt(*rig.view0, "camera 0 again");
    }
    {
        Rig rig;
        rig.world.Step();
        rig.brain->ActivateCamera(1);
        rig.world.StepSeconds(1.0f, Frame);
        const glm::vec3 midway = rig.main->Position();
        // Guards the next check: halfway through the blend the camera must still be well away from
        // camera 1, or a jump back to that pose would not show.
        ASSERT_GT(glm::distance(midway, rig.view1->Position()), 1.0f);
        rig.brain->ActivateCamera(0);
        rig.world.Step(1, Frame);
        // The new blend starts from camera 1's pose: the view jumps there, then glides back.
        const float w = 3 * std::pow(Frame / 2, 2.0f) - 2 * std::pow(Frame / 2, 3.0f);
        // One frame in, s = 1/120 and w is about 0.0002, so this point lies only about 0.0024
        // units from Pose1. A blend starting from the midway point would miss it by several units.
        const glm::vec3 expected = Rig::Pose1 + (Rig::Pose0 - Rig::Pose1) * w;
        EXPECT_LT(glm::distance(rig.main->Position(), expected), 1e-3f) << "back from midway";
        // Together with the frame above this is more than the two seconds of a blend, which leaves
        // room for rounding.
        rig.world.StepSeconds(2.05f, Frame);
        rig.ExpectAt(*rig.view0, "back at camera 0");
    }
    {
        Rig rig;
        rig.world.Step();
        rig.brain->ActivateCamera(5);
        EXPECT_FALSE(rig.view0->Owner().ActiveSelf()) << "an unknown index turns every camera off";
        EXPECT_FALSE(rig.view1->Owner().ActiveSelf());
        EXPECT_FALSE(rig.brain->IsBlending());
        // View0's object is off by now, yet its transform is still the one followed. Moving it
        // about 2.4 units tells following apart from merely standing still.
        rig.view0->SetPosition({1.0f, 1.0f, -8.0f});
        rig.world.Step();
        rig.ExpectAt(*rig.view0, "still following camera 0's pose");
    }
}

TEST(CameraBrain, AMainCameraAtThePoseIsLeftAlone) {
    struct Case {
        float offset;   // world units along x
        float degrees;  // turn about y
        // Whether the brain is expected to write the pose. The cases bracket its thresholds:
        // between 1e-6 and 1e-3 units for position, and between 0.05 and 1 degree for rotation.
        bool written;
    } cases[] = {{1e-6f, 0.0f, false}, {1e-3f, 0.0f, true}, {0.0f, 0.05f, false}, {0.0f, 1.0f, true}};
    for (const Case& c : cases) {
        Rig rig;
        rig.world.Step();
        const glm::vec3 position = rig.view0->Position() + glm::vec3(c.offset, 0.0f, 0.0f);
        const glm::quat rotation =
            rig.view0->Rotation() * glm::angleAxis(glm::radians(c.degrees), glm::vec3(0.0f, 1.0f, 0.0f));
        rig.main->SetPosition(position);
        rig.main->SetRotation(rotation);
        // Read back after setting, so that rounding inside the transform is not mistaken for a
        // write by the brain.
        const glm::vec3 placed = rig.main->Position();
        const glm::quat turned = rig.main->Rotation();
        rig.world.Step();
        // Compared exactly, because a turn of 1 degree gives a dot product of about 0.99996, which
        // ExpectAt's tolerance would accept.
        const bool moved = rig.main->Position() != placed || rig.main->Rotation() != turned;
        EXPECT_EQ(moved, c.written) << "offset " << c.offset << ", " << c.degrees << " degrees";
        if (c.written)
            rig.ExpectAt(*rig.view0, "written");
    }
}

TEST(CameraBrain, ThePlayersOrbitMovesTheMainCameraOnlyWhilePlaying) {
    struct Case {
        const char* label;
        bool play;
    } cases[] = {{"menu", false}, {"playing", true}};
    for (const Case& c : cases) {
        Game::Flow::Testing::FlowGame game(Game::Flow::Testing::ShippedBuild());
        game.Start();
        ASSERT_TRUE(game.StepUntilLoaded()) << c.label;
        Engine::SimulatedTouch& fingers = game.World().GetWorld().GetSystem<Engine::Touch>().Simulated();
        if (c.play) {
            // As a player starts: the map's play button closes the menu and starts play.
            const Engine::UiRect* button = game.Find("PlayLevelButton").GetComponent<Engine::UiRect>();
            ASSERT_NE(button, nullptr);
            // Press and release are each followed by a step, so the button sees them in separate
            // frames.
            fingers.Down(0, button->ScreenRect().Center());
            game.World().Step();
            fingers.Up(0);
            game.World().Step();
            ASSERT_FALSE(game.Find("MainMenuPanel").ActiveSelf()) << c.label << ": the menu closed";
        }
        Engine::Transform& main = Engine::Camera::Main()->GetTransform();
        Engine::Transform& playView = game.Find("PlayView").GetTransform();
        const glm::vec3 before = main.Position();
        EXPECT_LT(glm::distance(before, playView.Position()), 1e-4f) << c.label << ": at the play view";

        fingers.Down(0, {300.0f, 900.0f});
        game.World().Step();
        for (int frame = 1; frame <= 20; ++frame) {
            // The finger moves 8 units per frame for 20 frames, from x = 300 to x = 460 at
            // constant height.
            fingers.Move(0, {300.0f + 8.0f * frame, 900.0f});
            game.World().Step();
        }
        fingers.Up(0);
        game.World().StepSeconds(1.0f);
        // Holds in both cases, since an orbit moves the play view itself and the main camera goes
        // with it. Only the comparison with the earlier position below tells playing from the
        // menu.
        EXPECT_LT(glm::distance(main.Position(), playView.Position()), 1e-4f)
            << c.label << ": on the play view";
        EXPECT_EQ(glm::distance(main.Position(), before) > 1.0f, c.play) << c.label;
    }
}

}  // namespace
}  // namespace Game::Cameras::Testing
