/*
 * Tests a base class that gives a component type one instance, found or created through I(). Each
 * case builds its own world, adds components directly or through the lookup, and steps a frame
 * where destruction has to take effect. One test type counts its own wake-ups and the other asks
 * to persist; between them they cover duplicates, destroyed instances, successive worlds and scene
 * unloads.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace CoreTests {
using CoreTemplate::Scripts::Singleton;
using Engine::Testing::TestWorld;

/// A plain singleton whose own creation step counts how often it ran past the base's.
class Director : public Singleton<Director> {
public:
    int derivedAwakeRuns = 0;

protected:
    // The base runs first so that it can settle whether this is the instance or a duplicate. Its
    // return does not end this method, so the counter rises for a duplicate too.
    void Awake() override {
        Singleton<Director>::Awake();
        ++derivedAwakeRuns;
    }
};

/// A singleton that asks to survive whole-scene replacement.
class Loader : public Singleton<Loader> {
public:
    // Set in the constructor because adding the component to an active object wakes it at once; a
    // caller setting the flag afterwards would be too late.
    Loader() { PersistAcrossScenes = true; }
};

// The expected text has the short type name, without its namespace.
const std::string DirectorDuplicate = "An instance of Director already exists. Destroying object!";

TEST(Singleton, LookupCreatesAnObjectNamedAfterTheTypeOnceAndThenReturnsIt) {
    TestWorld world;
    Engine::Scene& scene = world.CreateScene("First");

    Director& created = Director::I();
    EXPECT_EQ(created.Owner().Name(), "Director");
    EXPECT_EQ(created.Owner().GetScene(), &scene);
    EXPECT_EQ(created.derivedAwakeRuns, 1);

    // A frame passes first, so that a duplicate or a pending destruction would show in the checks
    // that follow.
    world.Step();
    EXPECT_EQ(&Director::I(), &created);
    EXPECT_EQ(world.GetWorld().FindAll<Director>().size(), 1u);
    EXPECT_TRUE(world.Logs().Entries().empty());
}

TEST(Singleton, LookupFindsAnActiveInstanceAndSkipsInactiveObjects) {
    TestWorld world;
    world.CreateScene();
    Engine::SceneObject& dormant = world.CreateObject("Dormant");
    dormant.SetActive(false);
    Director& sleeping = dormant.AddComponent<Director>();  // no creation step while inactive

    Director& found = Director::I();
    EXPECT_NE(&found, &sleeping) << "an inactive object's component is not an instance";
    EXPECT_EQ(found.Owner().Name(), "Director");

    // Waking the dormant one later makes it a duplicate.
    dormant.SetActive(true);
    EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Warning, DirectorDuplicate), 1u);
    world.Step();
    // Inactive objects are counted as well, so a total of one proves that the dormant component is
    // gone and not just hidden.
    EXPECT_EQ(world.GetWorld().FindAll<Director>(Engine::Include::Inactive).size(), 1u);
    EXPECT_EQ(&Director::I(), &found);
}

TEST(Singleton, ADuplicateLogsAndLosesItsWholeObjectAtTheEndOfTheFrame) {
    TestWorld world;
    world.CreateScene();
    Engine::SceneObject& first = world.CreateObject("First");
    Director& original = first.AddComponent<Director>();
    Engine::SceneObject& second = world.CreateObject("Second");
    // Has no Director of its own; it shows that destroying a duplicate takes the objects below it
    // too.
    Engine::SceneObject& child = world.CreateObject("Child", &second.GetTransform());
    Director& duplicate = second.AddComponent<Director>();

    EXPECT_EQ(world.Logs().Count(Engine::LogLevel::Warning, DirectorDuplicate), 1u);
    EXPECT_EQ(duplicate.derivedAwakeRuns, 1) << "the derived creation step still runs after the base's";
    EXPECT_TRUE(second.PendingDestroy()) << "destruction waits for the end of the frame";
    EXPECT_EQ(&Director::I(), &original);

    // A Ref turns false once its object is gone, so destruction can be checked after the step. The
    // plain references second, child and duplicate must not be used from then on.
    Engine::Ref<Engine::SceneObject> secondRef(second), childRef(child);
    world.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(&Director::I(), &original);
}

TEST(Singleton, AfterTheInstanceIsDestroyedTheNextComponentTakesItsPlaceQuietly) {
    TestWorld world;
    world.CreateScene();
    Director& original = Director::I();
    Engine::Destroy(original.Owner());
    // The destruction completes here, before the next component is added, so the newcomer finds no
    // instance to clash with.
    world.Step();

    Engine::SceneObject& next = world.CreateObject("Next");
    Director& replacement = next.AddComponent<Director>();
    EXPECT_EQ(&Director::I(), &replacement);
    EXPECT_FALSE(world.Logs().Contains("already exists"));
}

TEST(Singleton, AnInstanceOfAnEarlierWorldCountsAsAbsent) {
    {
        // This world and its Director end with the block, so a remembered instance would refer to
        // a destroyed object. The lookup in the next world has to make a new one.
        TestWorld world;
        world.CreateScene();
        Director::I();
    }
    TestWorld world;
    world.CreateScene();
    Director& fresh = Director::I();
    EXPECT_EQ(fresh.Owner().Name(), "Director");
    EXPECT_FALSE(world.Logs().Contains("already exists"));
}

TEST(Singleton, PersistAcrossScenesMovesTheInstanceOutOfItsScene) {
    TestWorld world;
    Engine::Scene& level = world.CreateScene("Level");
    Engine::SceneObject& holder = world.CreateObject("Holder");
    Loader& loader = holder.AddComponent<Loader>();

    // Waking the loader moved its whole owner to the persistent scene, so unloading Level no
    // longer reaches it.
    EXPECT_EQ(holder.GetScene(), &world.GetWorld().PersistentScene());
    world.GetWorld().UnloadSceneNow(level);
    world.Step();
    EXPECT_EQ(&Loader::I(), &loader) << "the instance survives its scene's unload";
}

TEST(Singleton, AComponentFoundBeforeItsCreationStepIsTheInstanceButNotPersistent) {
    TestWorld world;
    Engine::Scene& scene = world.CreateScene();
    // Pointers, because the objects are created inside the block but checked after the batch has
    // ended.
    Engine::SceneObject* holder = nullptr;
    Loader* loader = nullptr;
    {
        // Inside a batch (as while a scene file is instantiated) creation steps wait for the batch.
        Engine::World::Batch batch(world.GetWorld());
        holder = &world.CreateObject("Holder");
        loader = &holder->AddComponent<Loader>();
        EXPECT_EQ(&Loader::I(), loader);
    }
    // The lookup inside the batch made the loader the instance before it woke. When its creation
    // step runs at the end of the batch, it is not taken for a duplicate, but it is not moved to
    // the persistent scene either. An early lookup thus leaves the object tied to its scene, even
    // with PersistAcrossScenes set.
    EXPECT_EQ(holder->GetScene(), &scene) << "the survive-replacement mark is not applied";
    EXPECT_EQ(&Loader::I(), loader);
    EXPECT_FALSE(world.Logs().Contains("already exists"));
}

}  // namespace CoreTests
