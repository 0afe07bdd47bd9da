/*
 * Copies live objects and prefabs and compares each copy with its source. A test builds a source
 * in code or writes a content file, calls Instantiate, and reads back hierarchy, placement, fields
 * and references through Probe, which also records when and with what values it woke. Two rules
 * run through the tests: a reference to something inside the copied tree moves to the matching
 * part of the copy while others stay, and an active copy wakes only after its fields are set.
 */
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFixture.h"

namespace SceneTests {
namespace {

using Engine::SceneObject;

class InstantiateTest : public SceneFixture {};

TEST_F(InstantiateTest, CopiesHierarchyPlacementAndFieldsAndRemapsInnerReferences) {
    SceneObject& outside = world.CreateObject("Outside");
    SceneObject& original = world.CreateObject("Crate");
    original.SetTag("StructurePart");
    original.SetLayer(9);
    original.GetTransform().SetLocalPosition({1, 2, 3});
    original.GetTransform().SetLocalEulerAngles({0, 90, 0});
    original.GetTransform().SetLocalScale({2, 2, 2});
    // Children keep their order, so Lid is Child(0) and Hidden is Child(1) in the copy as well.
    SceneObject& lid = world.CreateObject("Lid", &original.GetTransform());
    lid.GetTransform().SetLocalPosition({0, 1, 0});
    SceneObject& hidden = world.CreateObject("Hidden", &original.GetTransform());
    hidden.SetActive(false);

    auto& rootProbe = original.AddComponent<Probe>();
    rootProbe.count = 7;
    rootProbe.label = "crate";
    rootProbe.values = {1, 2, 3};
    rootProbe.target = Engine::Ref<SceneObject>(&lid);  // inside: must point at the copy's lid
    auto& lidProbe = lid.AddComponent<Probe>();
    lidProbe.target = Engine::Ref<SceneObject>(&outside);  // outside: must stay
    lidProbe.peer = Engine::Ref<Probe>(&rootProbe);        // inside, to a component
    lidProbe.SetEnabled(false);
    // A component type that is not registered cannot be copied: the copy goes ahead without it and
    // a warning is logged.
    lid.AddComponent<Unregistered>();

    SceneObject& copy = Engine::Instantiate(original);

    EXPECT_NE(&copy, &original);
    EXPECT_EQ(copy.Name(), "Crate");
    EXPECT_EQ(copy.Tag(), "StructurePart");
    EXPECT_EQ(copy.Layer(), 9);
    EXPECT_EQ(copy.Parent(), nullptr);
    EXPECT_EQ(copy.GetScene(), original.GetScene());
    EXPECT_NEAR(copy.GetTransform().LocalPosition().z, 3.0f, 1e-5f);
    EXPECT_NEAR(copy.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(copy.GetTransform().LocalScale().x, 2.0f, 1e-5f);
    ASSERT_EQ(copy.ChildCount(), 2u);
    SceneObject& copyLid = copy.Child(0);
    EXPECT_EQ(copyLid.Name(), "Lid");
    EXPECT_FALSE(copy.Child(1).ActiveSelf());

    auto* copyRoot = copy.GetComponent<Probe>();
    auto* copyLidProbe = copyLid.GetComponent<Probe>();
    ASSERT_TRUE(copyRoot && copyLidProbe);
    EXPECT_EQ(copyRoot->count, 7);
    EXPECT_EQ(copyRoot->label, "crate");
    EXPECT_EQ(copyRoot->values, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(copyRoot->target.Get(), &copyLid);
    EXPECT_EQ(copyLidProbe->target.Get(), &outside);
    EXPECT_EQ(copyLidProbe->peer.Get(), copyRoot);
    EXPECT_FALSE(copyLidProbe->Enabled());
    EXPECT_EQ(copyLid.GetComponent<Unregistered>(), nullptr);
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "is not registered"));

    // The copy woke once, with its fields already in place; the original is untouched.
    EXPECT_EQ(copyRoot->awakeCalls, 1);
    // Probe notes these values as it wakes, so a copy that woke first and got its fields later
    // would fail here even though its final values are right.
    EXPECT_EQ(copyRoot->countAtAwake, 7);
    EXPECT_TRUE(copyRoot->targetAtAwake);
    EXPECT_EQ(rootProbe.target.Get(), &lid);
    EXPECT_EQ(lidProbe.peer.Get(), &rootProbe);
}

// Head sits below Bolt and gets its component later, yet wakes first: the order follows the
// component's priority, not the hierarchy. This must hold both for a copy woken later by SetActive
// and for one woken by Instantiate itself.
TEST_F(InstantiateTest, UnderAParentKeepsLocalPlacementAndWakesInPriorityOrder) {
    SceneObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    SceneObject& original = world.CreateObject("Bolt");
    original.SetActive(false);  // a template kept inactive in the scene
    original.GetTransform().SetLocalPosition({1, 0, 0});
    original.AddComponent<Probe>();
    world.CreateObject("Head", &original.GetTransform()).AddComponent<EarlyProbe>();

    SceneObject& inactiveCopy = Engine::Instantiate(original, &parent.GetTransform());
    EXPECT_TRUE(Probe::wakeOrder.empty()) << "an inactive copy does not wake";
    inactiveCopy.SetActive(true);
    EXPECT_EQ(Probe::wakeOrder, (std::vector<std::string>{"early:Head", "Bolt"}));
    EXPECT_EQ(inactiveCopy.Parent(), &parent);
    // Parent has no rotation or scale, so the local 1 is added to its 10.
    EXPECT_NEAR(inactiveCopy.GetTransform().Position().x, 11.0f, 1e-5f);

    Probe::wakeOrder.clear();
    // Waking the original also writes to the shared wake order, so the list is cleared again
    // before the copy that is to be measured.
    original.SetActive(true);
    Probe::wakeOrder.clear();
    Engine::Instantiate(original, &parent.GetTransform());
    EXPECT_EQ(Probe::wakeOrder, (std::vector<std::string>{"early:Head", "Bolt"}));
    // These are the two copies; the original stays a root.
    EXPECT_EQ(parent.ChildCount(), 2u);
}

TEST_F(InstantiateTest, TemplatesCopyPrefabsAndLiveObjects) {
    Write("prefabs/bolt.json", R"({"objects": [{"name": "Bolt", "components": [
        {"type": "SceneTests.Probe", "fields": {"count": 3, "target": "head"}}],
        "children": [{"id": "head", "name": "Head"}]}]})");
    SceneObject& fromPrefab = Engine::Instantiate(Engine::Template::Prefab("prefabs/bolt.json"));
    EXPECT_EQ(fromPrefab.Name(), "Bolt");
    EXPECT_EQ(fromPrefab.GetComponent<Probe>()->count, 3);
    // The id head is resolved anew in each copy, so both point at their own child and not at one
    // shared object.
    EXPECT_EQ(fromPrefab.GetComponent<Probe>()->target.Get(), &fromPrefab.Child(0));
    SceneObject& again = Engine::Instantiate(Engine::Template::Prefab("prefabs/bolt.json"));
    EXPECT_NE(&again, &fromPrefab);
    EXPECT_EQ(again.GetComponent<Probe>()->target.Get(), &again.Child(0));

    SceneObject& live = world.CreateObject("Live");
    SceneObject& fromLive = Engine::Instantiate(Engine::Template::Object(live));
    EXPECT_EQ(fromLive.Name(), "Live");
    EXPECT_NE(&fromLive, &live);

    EXPECT_THROW(Engine::Instantiate(Engine::Template()), Engine::InvalidOperationError);
    // A missing prefab must fail before any object is made, or undo what was made; the count tells
    // either way.
    const std::size_t before = ObjectCount();
    EXPECT_THROW(Engine::Instantiate(Engine::Template::Prefab("prefabs/missing.json")),
                 Engine::SceneLoadError);
    EXPECT_EQ(ObjectCount(), before) << "a failed copy leaves nothing behind";
}

TEST_F(InstantiateTest, TemplateFieldsReadPrefabsAndObjectIds) {
    Write("prefabs/bolt.json", R"({"objects": [{"name": "Bolt"}]})");
    // A template field takes two forms: an object with a prefab key names a file, and a plain
    // string is the id of an object in the scene. Model comes after Spawner, so the id has to be
    // resolved once the later objects are known.
    Write("scenes/pool.json", R"({"objects": [
        {"name": "Pool", "components": [{"type": "SceneTests.Probe", "fields": {"spawn": {"prefab": "prefabs/bolt.json"}}}]},
        {"name": "Spawner", "components": [{"type": "SceneTests.Probe", "fields": {"spawn": "model"}}]},
        {"id": "model", "name": "Model", "active": false}]})");
    Engine::Scene& scene = Manager().LoadSceneFile("scenes/pool.json");
    Probe* pool = scene.Root(0).GetComponent<Probe>();
    Probe* spawner = scene.Root(1).GetComponent<Probe>();
    EXPECT_EQ(pool->spawn.PrefabPath(), "prefabs/bolt.json");
    EXPECT_EQ(spawner->spawn.LiveObject(), &scene.Root(2));
    EXPECT_EQ(Engine::Instantiate(pool->spawn).Name(), "Bolt");
    EXPECT_EQ(Engine::Instantiate(spawner->spawn).Name(), "Model");

    // A copy of an object whose template names an object inside the copy points at its own part.
    SceneObject& holder = world.CreateObject("Holder");
    SceneObject& part = world.CreateObject("Part", &holder.GetTransform());
    holder.AddComponent<Probe>().spawn = Engine::Template::Object(part);
    SceneObject& copy = Engine::Instantiate(holder);
    // Remapped like a plain reference; left alone, it would make the copy spawn from the
    // original's part.
    EXPECT_EQ(copy.GetComponent<Probe>()->spawn.LiveObject(), &copy.Child(0));
}

}  // namespace
}  // namespace SceneTests
