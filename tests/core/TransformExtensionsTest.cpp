/*
 * Checks helpers that edit a transform in place, on a child whose parent is moved, turned and
 * scaled so that local and world values differ. The cases separate resets that act on world values
 * from those that act on local ones. The last two follow the delayed destruction of children,
 * including which world's frame carries it out.
 */
#include "core/TransformExtensions.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace CoreTests {
using CoreTemplate::Scripts::TransformExtensions;
using Engine::Testing::TestWorld;

// Allows an error of 1e-5 per coordinate, since values that pass through the parent's rotation and
// scale pick up rounding. The text in what tells the failing check apart from the others.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " component " << i;
}

class TransformExtensionsTest : public ::testing::Test {
protected:
    // Position, rotation and scale are all set away from neutral on both objects, so a helper that
    // confuses local with world space gives a wrong number.
    TransformExtensionsTest() {
        world.CreateScene();
        parent.SetLocalPosition({1, 2, 3});
        parent.SetLocalScale({2, 2, 2});
        parent.SetLocalEulerAngles({0, 90, 0});
        child.SetLocalPosition({1, 1, 1});
        child.SetLocalEulerAngles({30, 0, 0});
        child.SetLocalScale({3, 3, 3});
    }
    // The order of these three members matters: both references are obtained from world, and the
    // child is created under parent.
    TestWorld world;
    Engine::Transform& parent = world.CreateObject("Parent").GetTransform();
    Engine::Transform& child = world.CreateObject("Child", &parent).GetTransform();
};

TEST_F(TransformExtensionsTest, SetGlobalScaleDividesByTheParentsScale) {
    // A world scale of 1 under a parent scaled by 2 needs a local scale of 1 / 2 = 0.5. The
    // child's earlier local scale of 3 plays no part.
    TransformExtensions::SetGlobalScale(child, {1, 1, 1});
    ExpectVec(child.LocalScale(), {0.5f, 0.5f, 0.5f}, "local scale");
    // A different target on each axis shows that the division is done per axis: the local scale
    // has to become 2, 0.5 and 3.
    TransformExtensions::SetGlobalScale(child, {4, 1, 6});
    ExpectVec(child.LossyScale(), {4, 1, 6}, "world scale");
}

TEST_F(TransformExtensionsTest, ResetsTouchOnlyWhatTheyName) {
    TransformExtensions::Reset(child);
    // Reset mixes spaces: the position is zeroed in the world, while rotation and scale become
    // neutral locally, so the child still shows the parent's turn and scale.
    ExpectVec(child.Position(), {0, 0, 0}, "Reset: world position");
    EXPECT_NEAR(glm::dot(child.LocalRotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f)
        << "Reset: local rotation";
    ExpectVec(child.LocalScale(), {1, 1, 1}, "Reset: local scale");

    // Sets new values again, so that the next reset has a rotation to clear and a position to
    // leave alone.
    child.SetLocalPosition({5, 5, 5});
    child.SetLocalEulerAngles({0, 0, 45});
    TransformExtensions::ResetRotation(child);
    // The parent is still turned by 90 degrees, so a neutral world rotation means that the local
    // rotation now cancels the parent's. The absolute value accepts either sign of the quaternion.
    EXPECT_NEAR(std::abs(glm::dot(child.Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f) << "world rotation";
    ExpectVec(child.LocalPosition(), {5, 5, 5}, "ResetRotation keeps the position");

    TransformExtensions::ResetLocalRotation(child);
    EXPECT_NEAR(glm::dot(child.LocalRotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-5f);
    TransformExtensions::ResetLocalPosition(child);
    ExpectVec(child.LocalPosition(), {0, 0, 0}, "ResetLocalPosition");
}

TEST_F(TransformExtensionsTest, LocalPositionEditsChangeOneCoordinate) {
    child.SetLocalPosition({1, 2, 3});
    TransformExtensions::SetLocalPosX(child, 7);
    TransformExtensions::SetLocalPosY(child, 8);
    TransformExtensions::SetLocalPosZ(child, 9);
    // Three writes to one axis each must add up to the full vector; a setter that disturbed the
    // other axes would undo an earlier one.
    ExpectVec(child.LocalPosition(), {7, 8, 9}, "set");
    TransformExtensions::IncrementLocalPosX(child, 1);
    TransformExtensions::IncrementLocalPosY(child, -1);
    TransformExtensions::IncrementLocalPosZ(child, 0.5f);
    TransformExtensions::IncrementLocalPosition(child, {1, 1, 1});
    // Each axis gets its own step and then the shared step of 1: 7 + 1 + 1 = 9, 8 - 1 + 1 = 8 and
    // 9 + 0.5 + 1 = 10.5.
    ExpectVec(child.LocalPosition(), {9, 8, 10.5f}, "incremented");
}

TEST_F(TransformExtensionsTest, DestroyAllChildrenTakesEveryChildAtTheEndOfTheFrame) {
    Engine::Ref<Engine::SceneObject> second(world.CreateObject("Second", &parent));
    // Sits below child and not directly below parent, so it can only go along with its own parent.
    Engine::Ref<Engine::SceneObject> grandchild(world.CreateObject("Grandchild", &child));
    Engine::Ref<Engine::SceneObject> first(child.Owner());

    TransformExtensions::DestroyAllChildren(parent);
    EXPECT_TRUE(first && second) << "destruction waits for the end of the frame";
    world.Step();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(grandchild);
    EXPECT_EQ(parent.ChildCount(), 0u);
    // With no children left, a further call has nothing to do and must not throw.
    EXPECT_NO_THROW(TransformExtensions::DestroyAllChildren(parent));
}

// With a second world alive and current, the children still leave with their own world's frame,
// and the other world's objects stay.
TEST_F(TransformExtensionsTest, DestroyAllChildrenUsesTheWorldTheChildrenBelongTo) {
    world.CreateObject("Second", &parent);
    TestWorld other;
    Engine::Transform& otherParent = other.CreateObject("OtherParent").GetTransform();
    other.CreateObject("OtherChild", &otherParent);

    TransformExtensions::DestroyAllChildren(parent);
    // The other world steps first on purpose: had the children been queued with the current world,
    // this frame would already remove them.
    other.Step();
    EXPECT_EQ(parent.ChildCount(), 2u) << "the other world's frame leaves these children alone";
    EXPECT_EQ(otherParent.ChildCount(), 1u) << "the other world's own child after its frame";
    world.Step();
    EXPECT_EQ(parent.ChildCount(), 0u) << "gone at the end of their own world's frame";
    EXPECT_EQ(otherParent.ChildCount(), 1u) << "the other world's own child after this world's frame";
}

}  // namespace CoreTests
