/*
 * Takes objects and components out of a running simulation and checks that bodies, colliders and
 * joints are dropped with them. Each test builds a scene, lets it run, removes something from
 * outside or from a contact callback, then runs more frames before reading the counts or
 * positions. Where no expectation follows the last frames, the test passes if the simulation or
 * the teardown simply gets through.
 */
#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace PhysicsTesting;
using Engine::RigidBody;

namespace {

// Destroys its own object when it hits something.
class DestroyOnContact : public Engine::Component {
public:
    void OnCollisionEnter(const Engine::Collision&) override { Engine::Destroy(Owner()); }
};

// Switches its object off when it hits something (takes effect at once, inside the callback).
class DeactivateOnContact : public Engine::Component {
public:
    void OnCollisionEnter(const Engine::Collision&) override { Owner().SetActive(false); }
};

}  // namespace

TEST(Removal, DestroyingPiecesOfAWeldedTowerDuringPlay) {
    // Each case destroys a different kind of object while joints still hold it.
    struct Case {
        const char* victim;
        // The intact tower has 10 joints and none holds the ground. A connector or an inner part
        // takes two joints with it, leaving 8; the end part Part0 takes one, leaving 9.
        std::size_t jointsLeft;
    } cases[] = {{"Connector3", 8u}, {"Part3", 8u}, {"Part0", 9u}, {"Ground", 10u}};
    for (const Case& c : cases) {
        PhysicsScene scene;
        scene.Ground();
        scene.WeldedTower(6);
        scene.Frames(20);
        Engine::SceneObject* victim = nullptr;
        scene.world.GetWorld().VisitObjects(Engine::Include::Inactive,
                                            [&](const Engine::SceneObject& object) {
                                                if (object.Name() == c.victim)
                                                    victim = const_cast<Engine::SceneObject*>(&object);
                                                // Returning false ends the visit, so the search
                                                // stops at the first match.
                                                return victim == nullptr;
                                            });
        ASSERT_NE(victim, nullptr) << c.victim;
        Engine::Destroy(*victim);
        scene.Frames(1);
        EXPECT_EQ(scene.Physics().JointCount(), c.jointsLeft) << c.victim;
        // Steps on with the damaged tower, since a stale joint or body could show up later than
        // the first frame.
        scene.Frames(100);
    }
}

TEST(Removal, SleepingBoxFallsWhenItsSupportIsDestroyed) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& shelf = scene.Box("Shelf", {0, 2, 0}, {2, 0.2f, 2}, 0.0f);
    // The shelf's top is at 2 + 0.1 = 2.1, so a centre at 2.6 rests the box on it. Once the shelf
    // is gone, the box must wake by itself and settle on the ground at 0.5.
    Engine::SceneObject& box = scene.Box("Box", {0, 2.6f, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(200);
    ASSERT_TRUE(box.GetComponent<RigidBody>()->IsSleeping());
    Engine::Destroy(shelf);
    scene.Frames(100);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
}

TEST(Removal, ObjectsMayDestroyOrDeactivateThemselvesInsideContactCallbacks) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& doomed = scene.Box("Doomed", {0, 1, 0}, {1, 1, 1}, 1.0f);
    doomed.AddComponent<DestroyOnContact>();
    Engine::SceneObject& hidden = scene.Box("Hidden", {3, 1, 0}, {1, 1, 1}, 1.0f);
    hidden.AddComponent<DeactivateOnContact>();
    Engine::SceneObject& witness = scene.Box("Witness", {-3, 1, 0}, {1, 1, 1}, 1.0f);
    auto& record = witness.AddComponent<ContactRecorder>();
    // Tracks the object's lifetime: the plain reference dangles after the destruction and must not
    // be used past the frames below.
    Engine::Ref<Engine::SceneObject> doomedRef(&doomed);
    scene.Frames(100);
    EXPECT_FALSE(doomedRef);
    EXPECT_FALSE(hidden.ActiveSelf());
    EXPECT_EQ(record.collisions, std::vector<std::string>{"Ground"});
    // The witness alone still has a body: one box is destroyed, the other inactive, and the ground
    // never had one.
    EXPECT_EQ(scene.Physics().BodyCount(), 1u);
}

TEST(Removal, ComponentsRemovedOneByOne) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& a = scene.Box("A", {0, 1, 0}, {1, 1, 1}, 1.0f);
    Engine::SceneObject& b = scene.Box("B", {0, 2, 0}, {1, 1, 1}, 1.0f);
    // The joint component sits on B and names A as its connected body.
    scene.Weld(b, &a);
    scene.Frames(10);
    Engine::Destroy(*a.GetComponent<RigidBody>());  // the joint's connected body goes first
    scene.Frames(10);
    EXPECT_EQ(scene.Physics().JointCount(), 0u);
    EXPECT_EQ(scene.Physics().BodyCount(), 1u);
    Engine::Destroy(*a.GetComponent<Engine::BoxCollider>());
    Engine::Destroy(*b.GetComponent<RigidBody>());
    scene.Frames(10);
    EXPECT_EQ(scene.Physics().BodyCount(), 0u);
    EXPECT_EQ(scene.Physics().ColliderCount(), 2u) << "the ground and B's collider, now static";
    scene.Frames(10);
    // B's joint component outlives B's own body, which is what the warning reports.
    EXPECT_TRUE(scene.world.Logs().Contains(Engine::LogLevel::Warning, "on 'B' has no simulated RigidBody"));
}

TEST(Removal, WorldTornDownWithBodiesAndJointsInPlace) {
    // Covers teardown before any step, right after the first one, and after the tower has been
    // simulated for a while.
    for (int frames : {0, 1, 30}) {
        PhysicsScene scene;
        scene.Ground();
        scene.WeldedTower(4);
        scene.Frames(frames);
    }
}
