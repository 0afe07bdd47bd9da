/*
 * Checks which components the world and object queries return, and in what order. The fixture
 * builds one small hierarchy across two scenes plus a persistent object and numbers the markers in
 * it, so an expected result is simply a list of ids. GoogleTest makes a new fixture for each test,
 * so a test may disable, destroy or reorder objects without affecting the next one. Tests that
 * destroy something call Step before they look again, because the removal shows only after the
 * frame has run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Probe.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using ::testing::ElementsAre;
using Testing::TestWorld;

// Two scenes and a persistent object, with markers numbered in the documented query order:
//   scene "First":  A(1) { A1(2) { A11(3) }, A2(inactive, 4) { A21(5) } }, B(6, second marker 7)
//   scene "Level":  C(inactive, 8) { C1(9) }, D(10)
//   persistent:     P(11)
// The objects are made out of order and rearranged, so the ids only line up if the queries
// follow sibling order and not creation order.
class QueryFixture : public ::testing::Test {
protected:
    // The hierarchy is built in three passes: create and rearrange the objects, add the markers,
    // then deactivate A2 and C. A new object that a test should find by name must also go into the
    // map at the end.
    void SetUp() override {
        World& w = world.GetWorld();
        Scene& first = world.CreateScene("First");
        Scene& level = world.CreateScene("Level");
        SceneObject& persistent = w.CreateObject("P", nullptr, &first);
        SceneObject& d = w.CreateObject("D", nullptr, &level);
        SceneObject& c = w.CreateObject("C", nullptr, &level);
        SceneObject& b = w.CreateObject("B", nullptr, &first);
        SceneObject& a = w.CreateObject("A", nullptr, &first);
        SceneObject& a2 = w.CreateObject("A2", &a.GetTransform());
        SceneObject& a1 = w.CreateObject("A1", &a.GetTransform());
        SceneObject& a11 = w.CreateObject("A11", &a1.GetTransform());
        SceneObject& a21 = w.CreateObject("A21", &a2.GetTransform());
        SceneObject& c1 = w.CreateObject("C1", &c.GetTransform());
        // A was created after B, A1 after A2 and C after D. These three moves put each pair into
        // the order that the ids expect.
        a.GetTransform().SetAsFirstSibling();
        a1.GetTransform().SetSiblingIndex(0);
        c.GetTransform().SetSiblingIndex(0);
        // P was created as a root of "First", ahead of A and B. Marking it persistent takes it out
        // of that scene's order, so its id 11 comes after both scenes instead of among the first
        // results.
        w.MarkPersistent(persistent);

        // Id 7 is left out here because it belongs to B's second marker, which has to be added
        // after the Idle component.
        for (auto [object, id] : std::initializer_list<std::pair<SceneObject*, int>>{{&a, 1},
                                                                                     {&a1, 2},
                                                                                     {&a11, 3},
                                                                                     {&a2, 4},
                                                                                     {&a21, 5},
                                                                                     {&b, 6},
                                                                                     {&c, 8},
                                                                                     {&c1, 9},
                                                                                     {&d, 10},
                                                                                     {&persistent, 11}}) {
            object->AddComponent<Marker>(id);
        }
        // Idle sits between B's two markers, so B holds the transform, marker 6, Idle and marker 7
        // in that order. The same-object test relies on those positions.
        b.AddComponent<Idle>();
        b.AddComponent<Marker>(7);
        // Turning off A2 and C also hides their children A21 and C1, which were never switched off
        // themselves. Ids 4, 5, 8 and 9 therefore drop out of a query for active objects.
        a2.SetActive(false);
        c.SetActive(false);
        objects = {{"B", &b},   {"A", &a},     {"A1", &a1}, {"A11", &a11},
                   {"A2", &a2}, {"A21", &a21}, {"C", &c},   {"C1", &c1}};
    }

    // at() throws for a name that is not in the map, such as "D" or "P", so a wrong name fails the
    // test instead of yielding a null pointer.
    SceneObject& Object(const std::string& name) { return *objects.at(name); }

    TestWorld world;
    // Plain pointers to objects that belong to the world. An entry must not be used once its
    // object has been destroyed.
    std::map<std::string, SceneObject*> objects;
};

TEST_F(QueryFixture, FindAllFollowsSceneThenHierarchyThenComponentOrder) {
    World& w = world.GetWorld();
    EXPECT_THAT(Ids(w.FindAll<Marker>()), ElementsAre(1, 2, 3, 6, 7, 10, 11));
    EXPECT_THAT(Ids(w.FindAll<Marker>(Include::Inactive)), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11));
    EXPECT_THAT(Ids(w.FindAll<ITestInterface>()), ElementsAre(1, 2, 3, 6, 7, 10, 11))
        << "interfaces by dynamic_cast";
    EXPECT_EQ(w.FindFirst<Marker>()->Id(), 1);
    EXPECT_EQ(w.FindFirst<Idle>()->Owner().Name(), "B");
    // The fixture has no Probe at all, so the result is null even with inactive objects included.
    EXPECT_EQ(w.FindFirst<Probe>(Include::Inactive), nullptr);
}

TEST_F(QueryFixture, DisabledComponentsAreStillFound) {
    // Only inactive objects hide their components; the enabled flag does not.
    Object("A1").GetComponent<Marker>()->SetEnabled(false);
    EXPECT_THAT(Ids(world.GetWorld().FindAll<Marker>()), ElementsAre(1, 2, 3, 6, 7, 10, 11));
}

TEST_F(QueryFixture, ChildAndParentQueries) {
    struct Case {
        const char* from;
        Include include;
        std::vector<int> inChildren;
        // Zero can stand for "none" because the fixture's ids start at 1.
        int firstInChildren;  // 0: none
        int inParent;         // 0: none
    } cases[] = {
        {"A", Include::ActiveOnly, {1, 2, 3}, 1, 1},
        {"A", Include::Inactive, {1, 2, 3, 4, 5}, 1, 1},
        {"A1", Include::ActiveOnly, {2, 3}, 2, 2},
        {"A2", Include::ActiveOnly, {}, 0, 1},  // inactive itself: nothing below, but its parent is active
        {"A2", Include::Inactive, {4, 5}, 4, 4},
        {"A21", Include::Inactive, {5}, 5, 5},
        {"C1", Include::ActiveOnly, {}, 0, 0},
        {"C1", Include::Inactive, {9}, 9, 9},
    };
    for (const Case& c : cases) {
        SceneObject& from = Object(c.from);
        EXPECT_EQ(Ids(from.GetComponentsInChildren<Marker>(c.include)), c.inChildren) << c.from;
        Marker* first = from.GetComponentInChildren<Marker>(c.include);
        EXPECT_EQ(first ? first->Id() : 0, c.firstInChildren) << c.from;
        // The parent query starts at the object itself: A1 finds its own marker 2. From the
        // inactive A2 an active-only query passes over marker 4 and reaches A's marker 1, while
        // from C1 it finds nothing because C is inactive too.
        Marker* parent = from.GetComponentInParent<Marker>(c.include);
        EXPECT_EQ(parent ? parent->Id() : 0, c.inParent) << c.from;
    }

    // In parents skips up past an object without the component.
    Destroy(*Object("A1").GetComponent<Marker>());
    world.Step();
    // A11 still has its own marker, so the search ends there with 3. The gap at A1 matters only
    // once marker 3 is gone as well; then the search passes A11 and A1 and ends at A with 1.
    EXPECT_EQ(Object("A11").GetComponentInParent<Marker>()->Id(), 3);
    Destroy(*Object("A11").GetComponent<Marker>());
    world.Step();
    EXPECT_EQ(Object("A11").GetComponentInParent<Marker>()->Id(), 1);
}

TEST_F(QueryFixture, SameObjectQueriesKeepTheOrderAdded) {
    SceneObject& b = Object("B");
    EXPECT_THAT(Ids(b.GetComponents<Marker>()), ElementsAre(6, 7));
    EXPECT_EQ(b.GetComponent<Marker>()->Id(), 6);
    EXPECT_EQ(b.GetComponent<Transform>(), &b.GetTransform());
    const auto all = b.GetComponents<Component>();
    // This has to be an ASSERT, since the lines below index into the list and would read past its
    // end if it were shorter.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], &b.GetTransform()) << "the transform comes first";
    EXPECT_NE(dynamic_cast<Idle*>(all[2]), nullptr);
    EXPECT_EQ(b.GetComponent<Probe>(), nullptr);
}

TEST_F(QueryFixture, FindWithTagSkipsInactiveObjects) {
    Object("A21").SetTag("Wanted");
    Object("A11").SetTag("Wanted");
    // A21 carries the tag too but is inactive through its parent A2, so A11 is the only match.
    // Once A11 is switched off, none is left.
    EXPECT_EQ(world.GetWorld().FindWithTag("Wanted"), &Object("A11"));
    Object("A11").SetActive(false);
    EXPECT_EQ(world.GetWorld().FindWithTag("Wanted"), nullptr);
}

TEST_F(QueryFixture, ReorderingSiblingsReordersResults) {
    Object("A11").GetTransform().SetParent(&Object("A").GetTransform());  // A: A1, A2, A11
    Object("A11").GetTransform().SetSiblingIndex(0);                      // A: A11, A1, A2
    // A's own marker 1 still comes before those of its children, then 3 from A11 and 2 from A1. A2
    // stays hidden but keeps its place among the siblings, which is why its index is 2.
    EXPECT_THAT(Ids(world.GetWorld().FindAll<Marker>()), ElementsAre(1, 3, 2, 6, 7, 10, 11));
    EXPECT_EQ(Object("A11").GetTransform().SiblingIndex(), 0u);
    EXPECT_EQ(Object("A2").GetTransform().SiblingIndex(), 2u);
    Object("A11").GetTransform().SetAsLastSibling();
    EXPECT_THAT(Ids(world.GetWorld().FindAll<Marker>()), ElementsAre(1, 2, 3, 6, 7, 10, 11));
}

// The reference is typed on an interface that does not derive from Component, so it must notice
// the loss of the component without the type's help. Here it refers to marker 1 on A, which goes
// away together with its object.
TEST_F(QueryFixture, RefsToInterfacesReadEmptyOnceTheComponentIsGone) {
    Ref<ITestInterface> ref(world.GetWorld().FindFirst<ITestInterface>());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Id(), 1);
    Destroy(Object("A"));
    world.Step();
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace Engine::CoreTests
