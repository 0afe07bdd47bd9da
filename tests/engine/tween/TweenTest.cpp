#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtx/component_wise.hpp>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/tween/Tween.h"

namespace Engine::TweenTests {
namespace {

using Testing::TestWorld;

constexpr float Dt = 0.02f;  // seconds per frame in these tests

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}

// A jump of 1 s at 50 frames of 0.02 s: the world position after `frame` frames is the straight
// line at the eased progress p plus power × 4u(1 − u) for the fraction u of the current hop; at
// the end it is exactly the end point and the callback has run once.
TEST(TweenJump, FollowsItsHopsAndLandsExactlyOnTheEndPoint) {
    const glm::vec3 start{1, 2, 3};
    const glm::vec3 end{5, 0, -1};
    struct Case {
        const char* label;
        AnimationCurve ease;
        float power;
        int jumps;
        int frame;
        float progress;  // eased progress at that frame
        float hop;       // 4u(1 − u) at that progress
    } cases[] = {
        {"linear, apex at mid-time", AnimationCurve::Linear(0, 0, 1, 1), 2.0f, 1, 25, 0.5f, 1.0f},
        {"linear, a quarter in", AnimationCurve::Linear(0, 0, 1, 1), 2.0f, 1, 10, 0.2f, 0.64f},
        {"two hops, first apex", AnimationCurve::Linear(0, 0, 1, 1), 1.5f, 2, 13, 0.26f, 4 * 0.52f * 0.48f},
        {"two hops, touching down between", AnimationCurve::Linear(0, 0, 1, 1), 1.5f, 2, 25, 0.5f, 0.0f},
        {"eased, apex still at mid-time", AnimationCurve::EaseInOut(0, 0, 1, 1), 3.0f, 1, 25, 0.5f, 1.0f},
        {"eased, slow start", AnimationCurve::EaseInOut(0, 0, 1, 1), 3.0f, 1, 5, 0.028f, 4 * 0.028f * 0.972f},
        {"empty curve moves linearly", AnimationCurve(), 1.0f, 1, 25, 0.5f, 1.0f},
        {"no hops: a straight slide", AnimationCurve::Linear(0, 0, 1, 1), 4.0f, 0, 25, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Transform& target = world.CreateObject("Jumper").GetTransform();
        target.SetPosition(start);
        int completions = 0;
        glm::vec3 atCompletion{0.0f};
        TweenHandle handle = Tween::Jump(target, end, c.power, c.jumps, /*duration*/ 1.0f, c.ease, [&] {
            ++completions;
            atCompletion = target.Position();
        });
        EXPECT_TRUE(handle.IsActive()) << c.label;
        EXPECT_EQ(target.Position(), start) << c.label << ": nothing moves before the first frame";

        world.Step(c.frame, Dt);
        glm::vec3 expected = Lerp(start, end, c.progress);
        expected.y += c.power * c.hop;
        const glm::vec3 position = target.Position();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(position[axis], expected[axis], 1e-3f) << c.label << " axis " << axis;

        world.Step(49 - c.frame, Dt);
        EXPECT_EQ(completions, 0) << c.label << ": still running after 49 frames";
        EXPECT_TRUE(handle.IsActive()) << c.label;
        world.Step(1, Dt);
        EXPECT_EQ(completions, 1) << c.label << ": done after 50 frames";
        EXPECT_EQ(atCompletion, end) << c.label << ": exactly on the end point when the callback runs";
        EXPECT_FALSE(handle.IsActive()) << c.label;

        target.SetPosition({9, 9, 9});
        world.Step(30, Dt);
        EXPECT_EQ(completions, 1) << c.label << ": the callback runs once";
        EXPECT_EQ(target.Position(), glm::vec3(9, 9, 9)) << c.label << ": a finished jump lets go";
    }
}

// A jump stops with its object: no callback, and the transform is left where the last step put it.
TEST(TweenJump, StopsWithoutCallbackWhenItsObjectGoesAway) {
    enum class Stop { Destroy, DestroyImmediate, DestroyParent, Deactivate, DeactivateParent, Kill };
    struct Case {
        const char* label;
        Stop stop;
        int frame;  // frames run before stopping (the jump takes 50)
        bool survives;
    } cases[] = {
        {"destroyed mid-way", Stop::Destroy, 20, false},
        {"destroyed in the frame it would land", Stop::Destroy, 49, false},
        {"destroyed at once", Stop::DestroyImmediate, 20, false},
        {"parent destroyed", Stop::DestroyParent, 20, false},
        {"deactivated", Stop::Deactivate, 20, true},
        {"deactivated in the frame it would land", Stop::Deactivate, 49, true},
        {"parent deactivated", Stop::DeactivateParent, 20, true},
        {"killed", Stop::Kill, 20, true},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& parent = world.CreateObject("Parent");
        SceneObject& jumper = world.CreateObject("Jumper", &parent.GetTransform());
        Ref<SceneObject> alive(jumper);
        int completions = 0;
        TweenHandle handle = Tween::Jump(jumper.GetTransform(), {4, 0, 0}, 1.0f, 1, 1.0f,
                                         AnimationCurve::Linear(0, 0, 1, 1), [&] { ++completions; });
        world.Step(c.frame, Dt);
        const glm::vec3 stoppedAt = jumper.GetTransform().Position();
        switch (c.stop) {
            case Stop::Destroy:
                world.GetWorld().Destroy(jumper);
                break;
            case Stop::DestroyImmediate:
                world.GetWorld().DestroyImmediate(jumper);
                break;
            case Stop::DestroyParent:
                world.GetWorld().Destroy(parent);
                break;
            case Stop::Deactivate:
                jumper.SetActive(false);
                break;
            case Stop::DeactivateParent:
                parent.SetActive(false);
                break;
            case Stop::Kill:
                handle.Kill();
                break;
        }
        world.Step(5, Dt);
        EXPECT_FALSE(handle.IsActive()) << c.label;
        EXPECT_EQ(static_cast<bool>(alive), c.survives) << c.label;
        if (c.survives) {
            jumper.SetActive(true);
            parent.SetActive(true);
            world.Step(60, Dt);
            EXPECT_EQ(jumper.GetTransform().Position(), stoppedAt) << c.label << ": left where it stopped";
        } else {
            world.Step(60, Dt);
        }
        EXPECT_EQ(completions, 0) << c.label;
    }
}

TEST(TweenJump, DoesNotStartOnAnInactiveObject) {
    TestWorld world;
    SceneObject& jumper = world.CreateObject("Jumper");
    jumper.SetActive(false);
    int completions = 0;
    TweenHandle handle = Tween::Jump(jumper.GetTransform(), {1, 0, 0}, 1.0f, 1, 0.1f, AnimationCurve(),
                                     [&] { ++completions; });
    EXPECT_FALSE(handle.IsActive());
    jumper.SetActive(true);
    world.Step(20, Dt);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(jumper.GetTransform().Position(), glm::vec3(0.0f));
}

struct ShakeRecord {
    std::vector<glm::vec3> offsets;  // local offset from the start after every frame
    glm::vec3 final{0.0f};           // local position after the shake ended
    bool ended = false;
};

// Runs a shake of the child of a moved, turned parent at 0.005 s frames.
ShakeRecord RecordShake(float duration, glm::vec3 strength, int vibrato, float randomness, bool fadeOut) {
    TestWorld world;
    Random::InitState(7);
    SceneObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    Transform& target = world.CreateObject("Shaken", &parent.GetTransform()).GetTransform();
    const glm::vec3 home{1, 2, 3};
    target.SetLocalPosition(home);
    TweenHandle handle = Tween::ShakePosition(target, duration, strength, vibrato, randomness, fadeOut);
    ShakeRecord record;
    const int frames = static_cast<int>(std::lround(duration / 0.005f));
    for (int i = 0; i < frames - 1; ++i) {
        world.Step(1, 0.005f);
        record.offsets.push_back(target.LocalPosition() - home);
    }
    world.Step(1, 0.005f);
    record.ended = !handle.IsActive();
    record.final = target.LocalPosition();
    EXPECT_EQ(record.final, home) << "back exactly at the start";
    return record;
}

// Offsets stay in the box ±strength, reach out to it, reverse `vibrato × duration − 1` times when
// nothing turns them aside, and the shake ends back at the start local position.
TEST(TweenShake, StaysWithinStrengthReversesAtTheVibratoAndReturnsHome) {
    struct Case {
        const char* label;
        float duration;
        glm::vec3 strength;
        int vibrato;
        float randomness;
        bool fadeOut;
        int reversals;  // -1: not counted (the path turns aside)
    } cases[] = {
        {"straight back and forth", 1.0f, {1, 1, 1}, 10, 0.0f, false, 9},
        {"short and fast", 0.5f, {0.5f, 0.5f, 0.5f}, 20, 0.0f, false, 9},
        {"too short to vibrate: out and back", 0.25f, {1, 1, 1}, 4, 0.0f, false, 1},
        {"flat on y", 1.0f, {1, 0, 0.5f}, 10, 0.0f, true, 9},
        {"turning 90 degrees", 1.0f, {0.3f, 0.6f, 0.9f}, 12, 90.0f, false, -1},
        {"fully random, fading", 2.0f, {2, 1, 2}, 10, 180.0f, true, -1},
        {"flat, turning", 1.0f, {0, 0.4f, 0.4f}, 15, 45.0f, false, -1},
    };
    for (const Case& c : cases) {
        const ShakeRecord record = RecordShake(c.duration, c.strength, c.vibrato, c.randomness, c.fadeOut);
        EXPECT_TRUE(record.ended) << c.label;
        glm::vec3 reach{0.0f};
        for (const glm::vec3& offset : record.offsets) {
            for (int axis = 0; axis < 3; ++axis) {
                ASSERT_LE(std::abs(offset[axis]), c.strength[axis] + 1e-5f) << c.label << " axis " << axis;
                reach[axis] = std::max(reach[axis], std::abs(offset[axis]));
            }
        }
        float furthest = 0.0f;  // the largest reach as a fraction of that axis's strength
        for (int axis = 0; axis < 3; ++axis) {
            if (c.strength[axis] > 0.0f)
                furthest = std::max(furthest, reach[axis] / c.strength[axis]);
        }
        // A unit direction over k live axes has a component of at least 1/√k ≥ 0.57 on one of them.
        EXPECT_GT(furthest, 0.55f) << c.label << ": it does shake";
        if (c.reversals < 0)
            continue;
        // Along the first direction, count the turns of the motion.
        const glm::vec3 axis = glm::normalize(record.offsets.front());
        int reversals = 0;
        float lastStep = 0.0f;
        for (std::size_t i = 1; i < record.offsets.size(); ++i) {
            const float step = glm::dot(record.offsets[i] - record.offsets[i - 1], axis);
            if (std::abs(step) < 1e-6f)
                continue;
            if (lastStep != 0.0f && (step > 0.0f) != (lastStep > 0.0f))
                ++reversals;
            lastStep = step;
        }
        EXPECT_EQ(reversals, c.reversals) << c.label;
    }
}

// With fade-out each new offset is smaller than the one before, linearly to nothing; without it
// the last offsets still reach full strength.
TEST(TweenShake, FadeOutShrinksTheOffsetsTowardsTheEnd) {
    for (bool fadeOut : {false, true}) {
        const ShakeRecord record = RecordShake(1.0f, {1, 1, 1}, 10, 60.0f, fadeOut);
        // 10 segments of 0.1 s; offsets in the last 0.3 s lie between the 7th and the 9th point.
        float early = 0.0f;
        float late = 0.0f;
        for (std::size_t i = 0; i < record.offsets.size(); ++i) {
            const float size = glm::length(record.offsets[i]);
            if (i < 60)
                early = std::max(early, size);
            if (i >= 140)
                late = std::max(late, size);
        }
        const std::string label = fadeOut ? "fading" : "steady";
        EXPECT_NEAR(early, 1.0f, 0.02f) << label << ": full strength at first";
        if (fadeOut) {
            EXPECT_LE(late, 0.4f + 1e-4f) << label << ": the last offsets are at most 4/10 of the strength";
            EXPECT_GT(late, 0.2f) << label;
        } else {
            EXPECT_NEAR(late, 1.0f, 0.02f) << label << ": still full strength near the end";
        }
    }
}

TEST(TweenShake, TheSameSeedShakesTheSameWay) {
    const ShakeRecord first = RecordShake(0.5f, {1, 1, 1}, 20, 90.0f, true);
    const ShakeRecord second = RecordShake(0.5f, {1, 1, 1}, 20, 90.0f, true);
    ASSERT_EQ(first.offsets.size(), second.offsets.size());
    for (std::size_t i = 0; i < first.offsets.size(); ++i)
        ASSERT_EQ(first.offsets[i], second.offsets[i]) << "frame " << i;
}

// A shake started while another one moves the same transform shares its home: whichever ends
// last, the transform rests exactly where it was before the first began, and stays within the
// larger strength around it meanwhile. A shake stopped early does not move the home of the rest.
TEST(TweenShake, OverlappingShakesEndAtTheFirstOnesHome) {
    const struct {
        const char* what;
        float firstDuration;
        int secondAfterFrames;
        float secondDuration;
        bool killFirst;
    } cases[] = {
        {"the second starts half way and ends later", 0.4f, 40, 0.4f, false},
        {"the second starts and ends inside the first", 0.8f, 20, 0.2f, false},
        {"the first is stopped while the second runs", 0.6f, 30, 0.5f, true},
    };
    for (const auto& c : cases) {
        TestWorld world;
        Random::InitState(11);
        Transform& target = world.CreateObject("Rig").GetTransform();
        const glm::vec3 home{0.0f, 2.6f, 0.0f};
        target.SetLocalPosition(home);
        TweenHandle first = Tween::ShakePosition(target, c.firstDuration, glm::vec3(0.3f), 20, 60.0f, true);
        world.Step(c.secondAfterFrames, 0.005f);
        ASSERT_NE(target.LocalPosition(), home) << c.what << ": the first shake moved it";
        TweenHandle second = Tween::ShakePosition(target, c.secondDuration, glm::vec3(0.3f), 20, 60.0f, true);
        if (c.killFirst)
            first.Kill();
        for (int frame = 0; frame < 400 && (first.IsActive() || second.IsActive()); ++frame) {
            world.Step(1, 0.005f);
            const glm::vec3 offset = target.LocalPosition() - home;
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_LE(std::abs(offset[axis]), 0.3f + 1e-5f) << c.what << ": frame " << frame;
        }
        EXPECT_FALSE(first.IsActive() || second.IsActive()) << c.what << ": both ended";
        EXPECT_EQ(target.LocalPosition(), home) << c.what << ": back exactly at rest";

        // A later shake starts from the rest again.
        Tween::ShakePosition(target, 0.1f, glm::vec3(0.3f), 20, 60.0f, true);
        world.Step(40, 0.005f);
        EXPECT_EQ(target.LocalPosition(), home) << c.what << ": a later shake too";
    }
}

}  // namespace
}  // namespace Engine::TweenTests
