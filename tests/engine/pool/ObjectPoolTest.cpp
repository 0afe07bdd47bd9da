/*
 * Checks an object pool through a journal of its hooks and through its counts. The fixture builds
 * pools whose create, take, return and destroy hooks each append a line, so a test can compare the
 * exact sequence of calls. Items are owned by the fixture, not by the pool, and stay readable
 * after the pool has let go of them. The last test pools engine components instead, whose lifetime
 * the world controls.
 */
#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace EnginePoolTests {
using Engine::ObjectPool;

/// A plain item whose hooks write to a journal; the test owns the storage.
struct Item {
    int id = 0;
};

class ObjectPoolTest : public ::testing::Test {
protected:
    ObjectPool<Item> MakePool(bool collectionCheck, std::int32_t maxSize) {
        // The hooks capture the fixture, not the pool, so they stay valid when the pool is
        // returned by value; the pool must not outlive the fixture.
        return ObjectPool<Item>(
            [this] {
                // The id is worked out before the push, so the first item gets 0 + 1 = 1. Holding
                // items by unique_ptr keeps their addresses fixed when the vector grows.
                storage.push_back(std::make_unique<Item>(Item{static_cast<int>(storage.size()) + 1}));
                journal.push_back("create " + std::to_string(storage.back()->id));
                return storage.back().get();
            },
            [this](Item& item) { journal.push_back("take " + std::to_string(item.id)); },
            [this](Item& item) { journal.push_back("return " + std::to_string(item.id)); },
            [this](Item& item) { journal.push_back("destroy " + std::to_string(item.id)); }, collectionCheck,
            4, maxSize);
    }
    std::vector<std::unique_ptr<Item>> storage;
    std::vector<std::string> journal;
};

TEST_F(ObjectPoolTest, TakingReusesTheLastReturnedItemBeforeCreating) {
    ObjectPool<Item> pool = MakePool(true, 10);
    Item* first = pool.Get();
    Item* second = pool.Get();
    pool.Release(*first);
    pool.Release(*second);
    // Idle items come back last in, first out: the second, then the first. With none left idle,
    // the next call creates item 3.
    EXPECT_EQ(pool.Get(), second);
    EXPECT_EQ(pool.Get(), first);
    EXPECT_EQ(pool.Get()->id, 3);

    EXPECT_EQ(journal, (std::vector<std::string>{"create 1", "take 1", "create 2", "take 2", "return 1",
                                                 "return 2", "take 2", "take 1", "create 3", "take 3"}));
    EXPECT_EQ(pool.CountAll(), 3);
    EXPECT_EQ(pool.CountActive(), 3);
    EXPECT_EQ(pool.CountInactive(), 0);
}

TEST_F(ObjectPoolTest, ItemsReturnedBeyondTheIdleLimitAreDestroyed) {
    ObjectPool<Item> pool = MakePool(true, 2);
    Item* items[] = {pool.Get(), pool.Get(), pool.Get()};
    for (Item* item : items)
        pool.Release(*item);

    EXPECT_EQ(journal.back(), "destroy 3") << "the third return finds two idle items";
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(pool.CountAll(), 2);

    pool.Clear();
    EXPECT_EQ(pool.CountAll(), 0);
    // One item went over the limit and Clear destroys the two idle ones, so 1 + 2 = 3.
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& line) { return line.starts_with("destroy"); }),
              3);
}

TEST_F(ObjectPoolTest, TheCollectionCheckRefusesADoubleReturnOnlyWhenOn) {
    ObjectPool<Item> checked = MakePool(true, 10);
    Item* item = checked.Get();
    checked.Release(*item);
    EXPECT_THROW(checked.Release(*item), Engine::InvalidOperationError);
    // The refused return must leave the pool as it was, with the item idle once.
    EXPECT_EQ(checked.CountInactive(), 1);

    ObjectPool<Item> unchecked = MakePool(false, 10);
    Item* other = unchecked.Get();
    unchecked.Release(*other);
    EXPECT_NO_THROW(unchecked.Release(*other));
    // Without the check the same item counts as idle twice, so avoiding double returns is up to
    // the caller.
    EXPECT_EQ(unchecked.CountInactive(), 2);
}

TEST_F(ObjectPoolTest, RejectsAPoolThatCouldHoldNothing) {
    EXPECT_THROW(MakePool(true, 0), std::invalid_argument);
    EXPECT_THROW(ObjectPool<Item>(nullptr), std::invalid_argument);
}

TEST(ObjectPoolOfComponents, AnIdleItemDestroyedWithItsSceneIsNeverHandedOut) {
    Engine::Testing::TestWorld world;
    world.CreateScene("First");
    Engine::Scene* target = &world.CreateScene("Level");
    int created = 0;
    // Captures target by reference, so changing it later sends new items to another scene.
    ObjectPool<Engine::Component> pool([&]() -> Engine::Component* {
        ++created;
        auto& object = world.GetWorld().CreateObject("Item", nullptr, target);
        return &object.AddComponent<Engine::Component>();
    });
    Engine::Component* item = pool.Get();
    pool.Release(*item);

    // Destroys the idle component along with its scene; item dangles from here on.
    world.GetWorld().UnloadSceneNow(*target);
    // Must come before the next Get, whose creator would otherwise use the unloaded scene.
    target = &world.CreateScene("Next");
    Engine::Component* fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(created, 2) << "the destroyed idle item was dropped and a new one made";
    // The dead item must leave the total too, otherwise this would be 2.
    EXPECT_EQ(pool.CountAll(), 1);
}

}  // namespace EnginePoolTests
