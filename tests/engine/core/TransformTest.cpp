/*
 * Checks Transform by setting one side of a conversion and reading the other side back: Euler
 * angles against axes, local values against world values, and parent links against sibling order.
 * Expected values are worked out by hand from the left-handed axes, so a changed sign or order of
 * turns shows up as a wrong vector. Vectors, angles and quaternions each need their own idea of
 * equality, which the three helpers at the top supply. Tests that need objects build them in a
 * TestWorld of their own, so no placement carries over from one test to another.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Errors.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using Testing::TestWorld;

// Absolute and per axis, so it suits the small coordinates used here; it does not grow with the
// size of the values.
constexpr float Tolerance = 1e-4f;

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = Tolerance) {
    // Each component must be within the tolerance on its own. A NaN compares false here and
    // therefore fails, which the flattened parent test relies on.
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Euler triples compared angle by angle on the circle, so 359.9999 and 0 agree.
::testing::AssertionResult AnglesNear(const glm::vec3& actual, const glm::vec3& expected,
                                      float tolerance = 2e-3f) {
    for (int axis = 0; axis < 3; ++axis) {
        // The remainder folds whole turns away, and the smaller of it and its complement is the
        // distance on the circle. For 359.9999 and 0 the two candidates are 359.9999 and 0.0001,
        // so the angles count as 0.0001 apart.
        const float difference = std::fmod(std::abs(actual[axis] - expected[axis]), 360.0f);
        if (std::min(difference, 360.0f - difference) > tolerance) {
            return ::testing::AssertionFailure()
                   << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
                   << ", " << expected.y << ", " << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Two rotations are the same when their quaternions agree up to sign.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
    // For unit quaternions the absolute dot product is the cosine of half the angle between the
    // rotations, so the default tolerance of 1e-4 allows about 1.6 degrees. The inner abs makes q
    // and -q equal.
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (|dot| = " << std::abs(glm::dot(a, b)) << ")";
}

// The single-axis rows settle the direction of each turn, and the rows with two angles settle the
// order. For (90,90,0) the X turn takes forward to -y and the Y turn leaves it there; with Y
// first, forward would end at +x instead.
TEST(Transform, EulerAnglesTurnZThenXThenYInALeftHandedFrame) {
    // x right, y up, z forward; a positive angle turns clockwise when looking along its axis.
    struct Case {
        glm::vec3 euler;
        glm::vec3 forward;
        glm::vec3 right;
        glm::vec3 up;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},    // yaw right
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},    // pitch down
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},    // roll left
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},  // X before Y
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // Z before Y
        {{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},  // Z before X
    };
    TestWorld world;
    Transform& t = world.CreateObject().GetTransform();
    for (const Case& c : cases) {
        // One object serves all rows, so setting the angles has to replace the previous rotation
        // and not add to it.
        t.SetEulerAngles(c.euler);
        EXPECT_TRUE(Near(t.Forward(), c.forward))
            << "forward of " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_TRUE(Near(t.Right(), c.right))
            << "right of " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
        EXPECT_TRUE(Near(t.Up(), c.up)) << "up of " << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
}

// Setting stores a rotation, so what is read back is an equivalent triple and not always the one
// given. A pitch of 180 comes back as (0,180,180), and 370 loses its whole turn and reads as 10.
TEST(Transform, LocalEulerAnglesReadBackInZeroTo360) {
    struct Case {
        glm::vec3 set;
        glm::vec3 read;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{-90, 0, 0}, {270, 0, 0}},
        {{0, -45, 0}, {0, 315, 0}},   {{10, 370, -10}, {10, 10, 350}},
        {{30, 720, 0}, {30, 0, 0}},   {{45, 200, 300}, {45, 200, 300}},
        {{180, 0, 0}, {0, 180, 180}}, {{-0.0001f, 0, 0}, {359.9999f, 0, 0}},
    };
    TestWorld world;
    Transform& t = world.CreateObject().GetTransform();
    for (const Case& c : cases) {
        t.SetLocalEulerAngles(c.set);
        const glm::vec3 read = t.LocalEulerAngles();
        EXPECT_TRUE(AnglesNear(read, c.read)) << "set " << c.set.x << "," << c.set.y << "," << c.set.z;
        // AnglesNear takes 0 and 360 as equal, so the half-open range needs its own check. The row
        // with -0.0001 is the delicate one, as its result lies just below 360.
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(read[axis], 0.0f);
            EXPECT_LT(read[axis], 360.0f);
        }
    }
}

// At a pitch of 90 or -90 degrees yaw and roll turn about the same line, so many triples describe
// one rotation. The test therefore compares the rebuilt rotations and never the angles themselves.
TEST(Transform, EulerRoundTripHoldsEverywhereIncludingStraightUpAndDown) {
    // A constant seed keeps the random triples the same from run to run, so a failing one can be
    // reproduced.
    Random::InitState(99);
    std::vector<glm::vec3> angles = {
        {90, 0, 0}, {-90, 0, 0}, {89.9f, 10, 20}, {-89.95f, 30, 40}, {90, 45, 30}};
    for (int i = 0; i < 500; ++i) {
        angles.push_back(
            {Random::Range(-180.0f, 180.0f), Random::Range(-360.0f, 360.0f), Random::Range(-360.0f, 360.0f)});
    }
    for (const glm::vec3& euler : angles) {
        const glm::quat q = Transform::FromEuler(euler);
        const glm::vec3 back = Transform::ToEuler(q);
        // The tolerance is ten times tighter than the default and allows only about half a degree,
        // enough to notice a wrong branch close to the poles.
        EXPECT_TRUE(SameRotation(Transform::FromEuler(back), q, 1e-5f))
            << euler.x << "," << euler.y << "," << euler.z << " read back as " << back.x << "," << back.y
            << "," << back.z;
    }
}

// The parent has a position, a turn and an even scale at once, so leaving one out or applying them
// in the wrong order moves the child to a different place.
TEST(Transform, WorldPlacementComposesDownTheHierarchy) {
    TestWorld world;
    Transform& parent = world.CreateObject("Parent").GetTransform();
    Transform& child = world.CreateObject("Child", &parent).GetTransform();
    parent.SetLocalPosition({1, 2, 3});
    parent.SetLocalEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalEulerAngles({90, 0, 0});
    child.SetLocalScale({1, 3, 1});

    EXPECT_TRUE(Near(child.Position(), {1, 2, 1}));  // (1,0,0) scaled by 2, turned to -z
    EXPECT_TRUE(SameRotation(child.Rotation(), Transform::FromEuler({90, 90, 0})));
    // Straight down, only the combination of yaw and roll is defined. The expected triple puts the
    // whole turn into yaw and leaves roll at zero.
    EXPECT_TRUE(AnglesNear(child.EulerAngles(), {90, 90, 0}));
    // Scales multiply axis by axis down the chain: 2 * 1, 2 * 3 and 2 * 1.
    EXPECT_TRUE(Near(child.LossyScale(), {2, 6, 2}));
    // The child's pitch takes (0,0,1) to (0,-1,0), the parent's scale doubles it to (0,-2,0), and
    // the parent's yaw leaves a vertical vector alone.
    EXPECT_TRUE(Near(child.TransformPoint({0, 0, 1}), child.Position() + glm::vec3(0, -2, 0)));
    EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint({0.5f, -1, 2})), {0.5f, -1, 2}));
    EXPECT_TRUE(Near(child.InverseTransformDirection(child.TransformDirection({0, 0, 1})), {0, 0, 1}));

    // Writing world values stores the local values that produce them.
    child.SetPosition({5, 5, 5});
    EXPECT_TRUE(Near(child.Position(), {5, 5, 5}));
    EXPECT_TRUE(Near(child.LocalPosition(), parent.InverseTransformPoint({5, 5, 5})));
    child.SetRotation(Transform::FromEuler({0, 0, 30}));
    EXPECT_TRUE(AnglesNear(child.EulerAngles(), {0, 0, 30}));
    // The parent's yaw of 90 has to be undone locally, which gives -90, read as 270. The roll
    // stays 30 because Z is applied before Y.
    EXPECT_TRUE(AnglesNear(child.LocalEulerAngles(), {0, 270, 30}));
}

// With keepWorld the offset from the parent is (-9,0,0). The parent's forward is +x, so in its
// frame that is (0,0,-9), and halving for the scale gives -4.5. Without it, local (1,0,0) doubles
// to (2,0,0), turns to (0,0,-2) and lands at (10,0,-2).
TEST(Transform, ReparentingKeepsOrResetsTheWorldPlacement) {
    struct Case {
        bool keepWorld;
        glm::vec3 localPosition;
        glm::vec3 position;
        glm::vec3 localScale;
    } cases[] = {
        {true, {0, 0, -4.5f}, {1, 0, 0}, {0.5f, 0.5f, 0.5f}},  // world stays: local is recomputed
        {false, {1, 0, 0}, {10, 0, -2}, {1, 1, 1}},  // local stays: the object moves with the parent
    };
    for (const Case& c : cases) {
        // A new world for each row keeps the parent and the object as the first two roots, which
        // the sibling index below depends on.
        TestWorld world;
        Transform& parent = world.CreateObject("Parent").GetTransform();
        parent.SetPosition({10, 0, 0});
        parent.SetEulerAngles({0, 90, 0});
        parent.SetLocalScale({2, 2, 2});
        Transform& object = world.CreateObject("Object").GetTransform();
        object.SetPosition({1, 0, 0});
        object.SetEulerAngles({0, 45, 0});

        object.SetParent(&parent, c.keepWorld);
        EXPECT_EQ(object.Parent(), &parent);
        EXPECT_TRUE(Near(object.Position(), c.position)) << "keepWorld " << c.keepWorld;
        EXPECT_TRUE(Near(object.LocalScale(), c.localScale)) << "keepWorld " << c.keepWorld;
        EXPECT_TRUE(Near(object.LocalPosition(), c.localPosition)) << "keepWorld " << c.keepWorld;
        // Keeping local values adds the parent's yaw to the object's own: 90 + 45 = 135.
        EXPECT_TRUE(
            AnglesNear(object.EulerAngles(), c.keepWorld ? glm::vec3(0, 45, 0) : glm::vec3(0, 135, 0)));

        // Back to the root keeps the world placement by default.
        const glm::vec3 before = object.Position();
        object.SetParent(nullptr);
        EXPECT_TRUE(Near(object.Position(), before));
        EXPECT_EQ(object.SiblingIndex(), 1u) << "appended after the parent among the roots";
    }
}

// Keeping the world scale means dividing by the parent's, and here y would be 3 / 0. The expected
// local scale keeps 3 on that axis, while x and z are plainly 3 / 1.
TEST(Transform, ReparentingUnderAFlattenedParentKeepsAFiniteScale) {
    TestWorld world;
    Transform& parent = world.CreateObject("Flat").GetTransform();
    parent.SetLocalScale({1, 0, 1});
    Transform& object = world.CreateObject("Object").GetTransform();
    object.SetLocalScale({3, 3, 3});
    object.SetParent(&parent);
    EXPECT_TRUE(Near(object.LocalScale(), {3, 3, 3}));
    EXPECT_TRUE(Near(object.LocalPosition(), {0, 0, 0})) << "no NaN from the singular parent";
    object.SetPosition({1, 2, 3});
    // Whatever local y is stored, the parent multiplies it by 0, so the world y reads 0 and not 2.
    EXPECT_TRUE(Near(object.Position(), {1, 0, 3})) << "the flat axis cannot be reached";
}

TEST(Transform, ParentingUnderItselfIsRefused) {
    TestWorld world;
    std::vector<std::string> failures;
    // Collects the messages in place of the usual assert response, so the test can go on after a
    // refused call and count the reports.
    SetAssertHandler(
        [&](const char*, const std::string& message, const char*, int) { failures.push_back(message); });
    Transform& root = world.CreateObject("Root").GetTransform();
    Transform& child = world.CreateObject("Child", &root).GetTransform();
    // The first call would close a loop through the child and the second a loop of one. Each must
    // report once and leave both parent links as they were.
    root.SetParent(&child);
    root.SetParent(&root);
    // The handler holds a reference to the local vector, so it has to be taken out before the
    // vector goes out of scope.
    SetAssertHandler(nullptr);
    EXPECT_EQ(failures.size(), 2u);
    EXPECT_EQ(root.Parent(), nullptr);
    EXPECT_EQ(child.Parent(), &root);
}

TEST(Transform, SiblingOrderAndLookupByPath) {
    TestWorld world;
    Transform& root = world.CreateObject("Root").GetTransform();
    Transform& a = world.CreateObject("A", &root).GetTransform();
    Transform& b = world.CreateObject("B", &root).GetTransform();
    Transform& c = world.CreateObject("C", &root).GetTransform();
    Transform& hand = world.CreateObject("Hand", &b).GetTransform();
    // Walks the children anew at each call, so every check sees the order at that moment.
    auto names = [&] {
        std::string text;
        for (std::size_t i = 0; i < root.ChildCount(); ++i)
            text += root.GetChild(i).Owner().Name();
        return text;
    };
    EXPECT_EQ(names(), "ABC");
    c.SetAsFirstSibling();
    EXPECT_EQ(names(), "CAB");
    // The index is the place after the move: taking C out of CAB leaves AB, and putting it back at
    // 1 gives ACB.
    c.SetSiblingIndex(1);
    EXPECT_EQ(names(), "ACB");
    a.SetAsLastSibling();
    EXPECT_EQ(names(), "CBA");
    b.SetSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(names(), "CAB");
    EXPECT_EQ(b.SiblingIndex(), 2u);

    // The path starts below the object that is asked, so Root is not part of it, whereas Path()
    // further down does include the root's name.
    EXPECT_EQ(root.Find("B/Hand"), &hand);
    EXPECT_EQ(root.Find("B/Foot"), nullptr);
    EXPECT_EQ(root.Find(""), &root);
    EXPECT_TRUE(hand.IsChildOf(root));
    EXPECT_FALSE(root.IsChildOf(hand));
    EXPECT_EQ(&hand.Root(), &root);
    EXPECT_EQ(hand.Owner().Path(), "Root/B/Hand");
}

// For targets straight above or below, forward is parallel to the world's up, so the usual cross
// product of the two is zero and gives no right axis. These rows need a substitute axis.
TEST(Transform, LookAtPointsForwardAtTheTargetEvenStraightUp) {
    struct Case {
        glm::vec3 target;
    } cases[] = {{{0, 0, 5}}, {{3, 0, 0}}, {{1, 2, 3}}, {{0, 10, 0}}, {{0, -4, 0}}};
    TestWorld world;
    Transform& t = world.CreateObject().GetTransform();
    // With the object at the origin the direction to a target is simply the normalised target.
    t.SetPosition({0, 0, 0});
    for (const Case& c : cases) {
        t.LookAt(c.target);
        EXPECT_TRUE(Near(t.Forward(), glm::normalize(c.target)))
            << c.target.x << "," << c.target.y << "," << c.target.z;
        // A degenerate set of axes would show up as a quaternion that is not of unit length.
        EXPECT_NEAR(glm::length(t.Rotation()), 1.0f, 1e-5f);
    }
    // The previous target was straight down, so this also shows that no roll is left over from
    // that pose.
    t.LookAt({1, 0, 0});
    EXPECT_TRUE(Near(t.Up(), {0, 1, 0})) << "level targets keep the world up";
}

TEST(Transform, RotateTurnsAboutTheObjectsOwnAxes) {
    TestWorld world;
    Transform& t = world.CreateObject().GetTransform();
    t.SetEulerAngles({0, 90, 0});
    // About the world's x axis this turn would leave forward at +x, where the yaw had put it, so
    // the expected -y tells the two meanings apart.
    t.Rotate({90, 0, 0});  // pitch about the object's own right axis, which points to -z
    EXPECT_TRUE(Near(t.Forward(), {0, -1, 0}));
    EXPECT_TRUE(Near(t.Right(), {0, 0, -1}));
}

}  // namespace
}  // namespace Engine::CoreTests
