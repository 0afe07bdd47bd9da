// The two follow components on objects built in code: the close-up framing of two actors, and
// the smoothed trailing of one target in the physics step.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/glm.hpp>

#include "cameras/FollowCamera.h"
#include "cameras/FollowCameraComponent.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

namespace Game::Cameras::Testing {
namespace {

// Checks two ways of following against poses worked out by hand. The first test gives a close-up
// view two actors and compares its position and viewing direction after one step, once disabled
// and once enabled. The others trail a single target in physics steps: the offset is taken at the
// start, the gap then shrinks by a fixed share per step, and a pause or a missing target leaves
// the view still. Frames last exactly one physics step there, so steps can be counted.
TEST(FollowCameraComponent, PlacesItselfByTheActorsDirectionAndLooksAlongTheLine) {
    struct Case {
        const char* label;
        glm::vec3 a, b;
        float alpha;
        // The position depends only on the direction from A to B: along x it is (0, 14, -14),
        // along z it is (14, 14, 0), and for coinciding actors just the height of 14 remains. The
        // look point is A plus alpha times (B - A), with alpha held between 0 and 1, so 1.5 on a
        // 10-unit line gives (10, 0, 0).
        glm::vec3 position, look;
    } cases[] = {
        {"halfway", {0, 0, 0}, {10, 0, 0}, 0.5f, {0, 14, -14}, {5, 0, 0}},
        {"moved together", {20, 0, 0}, {30, 0, 0}, 0.5f, {0, 14, -14}, {25, 0, 0}},
        {"along z", {0, 0, 0}, {0, 0, 10}, 0.5f, {14, 14, 0}, {0, 0, 5}},
        {"one point", {3, 0, 4}, {3, 0, 4}, 0.5f, {0, 14, 0}, {3, 0, 4}},
        {"alpha above 1", {0, 0, 0}, {10, 0, 0}, 1.5f, {0, 14, -14}, {10, 0, 0}},
        {"alpha below 0", {0, 0, 0}, {10, 0, 0}, -1.0f, {0, 14, -14}, {0, 0, 0}},
        {"default alpha",
         {0, 0, 0},
         {10, 0, 0},
         FollowCameraComponent::DefaultTargetLookAlpha,
         {0, 14, -14},
         {1.2f, 0, 0}},
    };
    for (const Case& c : cases) {
        Engine::Testing::TestWorld world;
        Engine::SceneObject& a = world.CreateObject("A");
        Engine::SceneObject& b = world.CreateObject("B");
        a.GetTransform().SetPosition(c.a);
        b.GetTransform().SetPosition(c.b);
        Engine::SceneObject& view = world.CreateObject("CloseUp");
        auto& follow = view.AddComponent<FollowCameraComponent>();
        follow.actorA = Engine::Ref<Engine::Transform>(&a.GetTransform());
        follow.actorB = Engine::Ref<Engine::Transform>(&b.GetTransform());
        // A step before SetIsEnabled shows that the component starts disabled and leaves the view
        // at the origin.
        world.Step();
        EXPECT_EQ(view.GetTransform().Position(), glm::vec3(0.0f)) << c.label << ": moved while disabled";

        follow.SetTargetLookAlpha(c.alpha);
        follow.SetIsEnabled(true);
        world.Step();
        const Engine::Transform& t = view.GetTransform();
        EXPECT_LT(glm::distance(t.Position(), c.position), 1e-4f) << c.label;
        // Both vectors have unit length, so this bound allows roughly a quarter of a degree
        // between them.
        EXPECT_GT(glm::dot(t.Forward(), glm::normalize(c.look - c.position)), 1.0f - 1e-5f) << c.label;
    }
}

TEST(FollowCamera, ClosesTenPercentOfTheGapPerPhysicsStepAndCanBePaused) {
    Engine::Testing::TestWorld world;
    Engine::SceneObject& target = world.CreateObject("Target");
    Engine::SceneObject& view = world.CreateObject("View");
    view.GetTransform().SetPosition({0.0f, 5.0f, -5.0f});
    auto& follow = view.AddComponent<FollowCamera>();
    follow.target = Engine::Ref<Engine::Transform>(&target.GetTransform());
    // The first step fixes the offset as view minus target, here (0, 5, -5), so it has to run
    // before the target moves.
    world.Step(1, Engine::Time::FixedDeltaTime);
    ASSERT_EQ(follow.Offset(), glm::vec3(0.0f, 5.0f, -5.0f));

    // One physics step per frame: 5 per second × 0.02 s = 10 % of the remaining gap.
    target.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    const glm::vec3 goal{10.0f, 5.0f, -5.0f};
    for (int step = 1; step <= 5; ++step) {
        world.Step(1, Engine::Time::FixedDeltaTime);
        const float remaining = glm::distance(view.GetTransform().Position(), goal);
        // The gap of 10 shrinks to 9, then 8.1, and is about 5.9 after the fifth step.
        EXPECT_NEAR(remaining, 10.0f * std::pow(0.9f, static_cast<float>(step)), 1e-3f) << "step " << step;
    }
    EXPECT_EQ(view.GetTransform().Rotation(), glm::quat(1, 0, 0, 0)) << "only the position follows";

    follow.SetFollowingTarget(false);
    const glm::vec3 frozen = view.GetTransform().Position();
    target.GetTransform().SetPosition({-20.0f, 0.0f, 0.0f});
    world.StepSeconds(1.0f, Engine::Time::FixedDeltaTime);
    EXPECT_EQ(view.GetTransform().Position(), frozen);

    follow.SetFollowingTarget(true);
    // Three seconds are 150 steps, and 0.9 to the power of 150 is about 1.4e-7, so hardly anything
    // is left of the 24-unit gap.
    world.StepSeconds(3.0f, Engine::Time::FixedDeltaTime);
    EXPECT_LT(glm::distance(view.GetTransform().Position(), glm::vec3(-20.0f, 5.0f, -5.0f)), 1e-3f)
        << "resumes with the offset of the start";
}

TEST(FollowCamera, WithoutATargetAtStartItNeverMoves) {
    Engine::Testing::TestWorld world;
    Engine::SceneObject& view = world.CreateObject("View");
    view.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    auto& follow = view.AddComponent<FollowCamera>();
    // This step must come before the target is assigned, so that the component starts without one;
    // a target set later is then not followed.
    world.Step(1, Engine::Time::FixedDeltaTime);
    Engine::SceneObject& late = world.CreateObject("Late");
    late.GetTransform().SetPosition({50.0f, 0.0f, 0.0f});
    follow.target = Engine::Ref<Engine::Transform>(&late.GetTransform());
    world.StepSeconds(1.0f, Engine::Time::FixedDeltaTime);
    // Compared exactly, since any following at all would have pulled the view towards x = 50.
    EXPECT_EQ(view.GetTransform().Position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

}  // namespace
}  // namespace Game::Cameras::Testing
