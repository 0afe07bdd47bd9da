// The shipped cat (content/prefabs/escape/cat.json) with its real animator: moved by a fixed
// distance every frame, "WalkSpeed" settles at ten times that distance, the legs swing while it
// walks, and standing still it breathes with its legs at rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/actors/Cat.h"

namespace Game::Actors::Testing {
namespace {

constexpr float Frame = 1.0f / 60.0f;

Engine::SceneObject* Child(Engine::SceneObject& root, const std::string& path) {
    Engine::Transform* found = root.GetTransform().Find(path);
    return found ? &found->Owner() : nullptr;
}

// Angle (degrees) between two rotations.
float DegreesBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(Cat, WalkSpeedFollowsTheDistanceMovedPerFrameAndDrivesLegsOrBreath) {
    // Prediction: the smoothed distance converges to the per-frame step (the factor 8 × 1/60 closes
    // 13 % of the gap a frame, so 3 s leave under 1e-6 of it), "WalkSpeed" to ten times that; a walk
    // at 0.05 m a frame swings a front leg through more than 30 degrees in one cycle, standing
    // swings it by less than 2 degrees, and the torso's breath changes its height scale.
    struct Case {
        const char* label;
        float step;  // m per frame
        float walkSpeed;
        float minSwing;  // degrees; 0: the legs rest
    } cases[] = {
        // Below the full walk's 0.3 the walk clip is blended with the idle one: 2/3 of the swing.
        {"standing", 0.0f, 0.0f, 0.0f},
        {"ambling 0.02 m a frame", 0.02f, 0.2f, 20.0f},
        {"walking 0.05 m a frame", 0.05f, 0.5f, 30.0f},
    };
    for (const Case& c : cases) {
        Engine::Testing::TestWorld world;
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("prefabs/escape/cat.json");
        Cat* cat = world.GetWorld().FindFirst<Cat>();
        ASSERT_NE(cat, nullptr) << c.label;
        ASSERT_NE(cat->GetAnimator(), nullptr) << c.label << ": the cat's animator is not wired";
        EXPECT_TRUE(cat->GetAnimator()->Problems().empty())
            << c.label << ": " << cat->GetAnimator()->Problems()[0];
        Engine::SceneObject& root = cat->Owner();
        Engine::SceneObject* leg = Child(root, "Body/LegFL");
        Engine::SceneObject* torso = Child(root, "Body/Torso");
        ASSERT_NE(leg, nullptr) << c.label;
        ASSERT_NE(torso, nullptr) << c.label;

        auto stepFrame = [&] {
            Engine::Transform& transform = root.GetTransform();
            transform.SetPosition(transform.Position() + glm::vec3(0.0f, 0.0f, c.step));
            world.Step(1, Frame);
        };
        for (int frame = 0; frame < 180; ++frame)
            stepFrame();
        EXPECT_NEAR(cat->TargetSpeed(), c.step, 1e-5f) << c.label;
        EXPECT_NEAR(cat->GetAnimator()->GetFloat(Cat::WalkSpeedParam), c.walkSpeed, 1e-4f) << c.label;

        // One breath more: the widest leg swing and the range of the torso's height scale.
        const glm::quat legRest = leg->GetTransform().LocalRotation();
        float swing = 0.0f;
        float lowScale = 1e9f;
        float highScale = -1e9f;
        for (int frame = 0; frame < 150; ++frame) {
            stepFrame();
            swing = std::max(swing, DegreesBetween(legRest, leg->GetTransform().LocalRotation()));
            lowScale = std::min(lowScale, torso->GetTransform().LocalScale().y);
            highScale = std::max(highScale, torso->GetTransform().LocalScale().y);
        }
        if (c.minSwing > 0.0f) {
            EXPECT_GT(swing, c.minSwing) << c.label << ": the legs barely move while walking";
        } else {
            EXPECT_LT(swing, 2.0f) << c.label << ": the legs move while standing";
            EXPECT_GT(highScale - lowScale, 0.02f) << c.label << ": no breath while standing";
        }
    }
}

}  // namespace
}  // namespace Game::Actors::Testing
