/*
 * Exercises a manager that builds component pools from a list of configurations when it wakes. The
 * fixture prepares inactive templates, and its helper fills in the configurations before
 * activating the manager, since the pools are built from what is there at that moment. The tests
 * then fetch pools by component type, take and return items, and read the world's log for reported
 * problems. The last case sets the manager up from a scene file instead.
 */
#include "core/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"

namespace CoreTests {
using CoreTemplate::Scripts::ObjectPoolManager;
using CoreTemplate::Scripts::SerializableObjectPool;
using Engine::Testing::TestWorld;

/// A pooled component that counts its wake-ups.
class PooledSpark : public Engine::Component {
public:
    int awakeCount = 0;

protected:
    // Counting here lets a test see that taking a copy of an inactive template also wakes it.
    void Awake() override { ++awakeCount; }
};
/// A second poolable type, to file under another's name.
class PooledSmoke : public Engine::Component {};
/// A registered component that is not declared poolable.
class UnpooledDust : public Engine::Component {};

}  // namespace CoreTests

// The macros take C++ type names, while configurations refer to the same types by dotted text such
// as CoreTests.PooledSpark. UnpooledDust gets the first macro but not the second, which is why the
// manager can find the type and still refuse to pool it.
BOLTFALL_REGISTER_COMPONENT(CoreTests::PooledSpark)
BOLTFALL_REGISTER_POOLABLE(CoreTests::PooledSpark)
BOLTFALL_REGISTER_COMPONENT(CoreTests::PooledSmoke)
BOLTFALL_REGISTER_POOLABLE(CoreTests::PooledSmoke)
BOLTFALL_REGISTER_COMPONENT(CoreTests::UnpooledDust)

namespace CoreTests {

class ObjectPoolManagerTest : public ::testing::Test {
protected:
    // Switching the templates off means that a copy starts inactive, so the pool has to activate
    // it when it is taken.
    ObjectPoolManagerTest() {
        world.CreateScene("First");
        sparkTemplate.AddComponent<PooledSpark>();
        sparkTemplate.SetActive(false);
        smokeTemplate.AddComponent<PooledSmoke>();
        smokeTemplate.SetActive(false);
    }

    /// A manager on an inactive object, configured, then woken.
    ObjectPoolManager& MakeManager(std::vector<SerializableObjectPool> configurations) {
        // The holder is switched off before the manager is added, because a component added to an
        // active object wakes at once and would then see an empty poolConfigurations.
        Engine::SceneObject& holder = world.CreateObject("Pools");
        holder.SetActive(false);
        auto& manager = holder.AddComponent<ObjectPoolManager>();
        manager.poolConfigurations = std::move(configurations);
        holder.SetActive(true);
        return manager;
    }
    // The type is given as text, so a case can pass a wrong or unpoolable name on purpose.
    SerializableObjectPool Config(std::string typeName, Engine::SceneObject& templateObject,
                                  int capacity = 4) {
        return SerializableObjectPool{std::move(typeName), Engine::Template::Object(templateObject),
                                      capacity};
    }

    // Must stay ahead of the two references: members are initialised in declaration order, and
    // both references are obtained by calling world.
    TestWorld world;
    Engine::SceneObject& sparkTemplate = world.CreateObject("SparkTemplate");
    Engine::SceneObject& smokeTemplate = world.CreateObject("SmokeTemplate");
};

TEST_F(ObjectPoolManagerTest, TakingCopiesTheTemplateAndAReturnedItemComesBackActive) {
    ObjectPoolManager& manager = MakeManager({Config("CoreTests.PooledSpark", sparkTemplate)});
    Engine::ObjectPool<PooledSpark>* pool = manager.GetPool<PooledSpark>();
    ASSERT_NE(pool, nullptr);

    // The item is a component on a copy of the template object, so its owner differs from
    // sparkTemplate yet carries the same name.
    PooledSpark* first = pool->Get();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(&first->Owner(), &sparkTemplate);
    EXPECT_EQ(first->Owner().Name(), "SparkTemplate");
    EXPECT_TRUE(first->Owner().ActiveSelf()) << "taking activates the copy of an inactive template";
    EXPECT_EQ(first->awakeCount, 1);

    // Release switches the owner off but keeps the object. The next Get hands out the same
    // pointer, and CountAll stays at 1 because no second copy was made.
    pool->Release(*first);
    EXPECT_FALSE(first->Owner().ActiveSelf());
    PooledSpark* again = pool->Get();
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->Owner().ActiveSelf());
    EXPECT_EQ(pool->CountAll(), 1);
}

TEST_F(ObjectPoolManagerTest, AReturnedItemBecomesAnInactiveRootAtTheOriginWithUnitScale) {
    ObjectPoolManager& manager = MakeManager({Config("CoreTests.PooledSpark", sparkTemplate)});
    Engine::ObjectPool<PooledSpark>& pool = *manager.GetPool<PooledSpark>();
    PooledSpark& item = *pool.Get();

    // Gives the item everything a return has to undo: a parent with a position, scale and rotation
    // of its own, plus changed local values on the item itself.
    Engine::Transform& holder = world.CreateObject("Holder").GetTransform();
    holder.SetLocalPosition({4, 5, 6});
    holder.SetLocalScale({2, 2, 2});
    holder.SetLocalEulerAngles({0, 45, 0});
    Engine::Transform& placement = item.GetTransform();
    placement.SetParent(&holder, false);
    placement.SetLocalPosition({1, 1, 1});
    placement.SetLocalEulerAngles({10, 20, 30});
    placement.SetLocalScale({3, 3, 3});

    pool.Release(item);
    EXPECT_EQ(placement.Parent(), nullptr);
    // Detaching from the parent does not move the item to another scene; it stays in the one its
    // former parent belongs to.
    EXPECT_EQ(item.Owner().GetScene(), holder.Owner().GetScene());
    EXPECT_EQ(placement.LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(placement.LocalScale(), glm::vec3(1.0f));
    // A quaternion and its negative describe the same rotation, so the absolute dot product with
    // the identity is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(placement.Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_FALSE(item.Owner().ActiveSelf());
}

TEST_F(ObjectPoolManagerTest, ConfigurationProblemsAreLoggedAndTheOtherPoolsStillBuilt) {
    // The two bad entries come before the good one, so a loop that gave up at the first problem
    // would never build the smoke pool.
    ObjectPoolManager& manager = MakeManager({
        Config("PooledSpark", sparkTemplate),  // the class has a namespace
        Config("CoreTests.UnpooledDust", sparkTemplate),
        Config("CoreTests.PooledSmoke", smokeTemplate),
    });
    EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Error,
                                 "Failed to get type for PooledSpark. Ensure it's the correct name."),
              1u);
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "CoreTests.UnpooledDust cannot be pooled"));

    EXPECT_NE(manager.GetPool<PooledSmoke>(), nullptr);
    // The failed entry filed no pool, so asking for its type returns null and logs a second,
    // different error.
    EXPECT_EQ(manager.GetPool<PooledSpark>(), nullptr);
    EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Error, "Pool for type PooledSpark not found!"), 1u);
}

TEST_F(ObjectPoolManagerTest, ALaterConfigurationOfTheSameNameReplacesTheEarlierPool) {
    Engine::SceneObject& otherSpark = world.CreateObject("OtherSparkTemplate");
    otherSpark.AddComponent<PooledSpark>();
    ObjectPoolManager& manager = MakeManager(
        {Config("CoreTests.PooledSpark", sparkTemplate), Config("CoreTests.PooledSpark", otherSpark)});
    Engine::ObjectPool<PooledSpark>* pool = manager.GetPool<PooledSpark>();
    ASSERT_NE(pool, nullptr);
    // The copy takes its name from its template, which tells which of the two configurations the
    // remaining pool was built from.
    EXPECT_EQ(pool->Get()->Owner().Name(), "OtherSparkTemplate");

    // A pool filed under one type's name but built for another is not handed out as the first's.
    manager.InitializePool<PooledSmoke>(Config("CoreTests.PooledSpark", smokeTemplate));
    // The key CoreTests.PooledSpark now leads to a pool of PooledSmoke. An entry exists but its
    // type does not match, so the result is null without the error that a missing entry would log.
    EXPECT_EQ(manager.GetPool<PooledSpark>(), nullptr);
    EXPECT_TRUE(world.Logs().Entries().empty()) << "a pool of another type is absent without a log line";
}

TEST_F(ObjectPoolManagerTest, ReplacingAPoolKeepsItsItemsAliveAndTheNewPoolStartsEmpty) {
    ObjectPoolManager& manager = MakeManager({Config("CoreTests.PooledSpark", sparkTemplate)});
    // Left out of the pool on purpose, so that the replacement below happens while an item is in
    // use.
    PooledSpark* taken = manager.GetPool<PooledSpark>()->Get();
    manager.InitializePool<PooledSpark>(Config("CoreTests.PooledSpark", sparkTemplate));
    Engine::ObjectPool<PooledSpark>& fresh = *manager.GetPool<PooledSpark>();
    EXPECT_EQ(fresh.CountAll(), 0);
    // The new pool knows nothing of the earlier item, so its first Get has to make another copy.
    EXPECT_NE(fresh.Get(), taken);
    EXPECT_TRUE(taken->Owner().ActiveSelf());
}

TEST_F(ObjectPoolManagerTest, ATemplateWithoutTheComponentOrAnEmptyTemplateYieldsNoItem) {
    Engine::SceneObject& bare = world.CreateObject("Bare");
    // Neither entry is rejected when the manager wakes. Both pools exist, and the problem only
    // shows when Get tries to make an item, so callers have to check the result of Get for null as
    // well as that of GetPool.
    ObjectPoolManager& manager = MakeManager(
        {Config("CoreTests.PooledSpark", bare), SerializableObjectPool{"CoreTests.PooledSmoke", {}, 1}});
    EXPECT_EQ(manager.GetPool<PooledSpark>()->Get(), nullptr);
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "has no PooledSpark component"));
    EXPECT_EQ(manager.GetPool<PooledSmoke>()->Get(), nullptr);
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "could not copy its template"));

    // The copy made from Bare is only marked for destruction, so a frame has to pass before the
    // objects are counted.
    world.Step();
    std::size_t bareCopies = 0;
    world.GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
        // A match adds 1, so the total is the number of objects called Bare, inactive ones
        // included.
        bareCopies += object.Name() == "Bare";
        return true;
    });
    // The one that remains is the template itself.
    EXPECT_EQ(bareCopies, 1u) << "the useless copy is destroyed";
}

TEST_F(ObjectPoolManagerTest, IsConfiguredFromASceneFile) {
    const std::filesystem::path file = world.DataDirectory() / "pools.json";
    // Object 2 refers to object 1 by id for its template. The stream is a temporary that closes at
    // the end of this statement, so the whole text is on disk before the scene is loaded.
    std::ofstream(file) << R"({
        "objects": [
            {"id": 1, "name": "SparkTemplate", "active": false,
             "components": [{"type": "CoreTests.PooledSpark"}]},
            {"id": 2, "name": "Pools",
             "components": [{"type": "CoreTemplate.Scripts.ObjectPoolManager", "fields": {
                 "poolConfigurations": [
                     {"typeFullName": "CoreTests.PooledSpark", "templateObject": 1, "initialCapacity": 8}
                 ]}}]}
        ]
    })";
    Engine::SceneManager& scenes = world.GetWorld().GetSystem<Engine::SceneManager>();
    scenes.LoadSceneFile(file);

    // The lookup must find the manager from the file; the name Pools shows that it did not create
    // an object of its own.
    ObjectPoolManager& manager = ObjectPoolManager::I();
    EXPECT_EQ(manager.Owner().Name(), "Pools");
    Engine::ObjectPool<PooledSpark>* pool = manager.GetPool<PooledSpark>();
    ASSERT_NE(pool, nullptr);
    PooledSpark* item = pool->Get();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->Owner().ActiveSelf());
}

}  // namespace CoreTests
