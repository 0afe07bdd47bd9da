/*
 * Checks box, sphere and ray queries against small scenes whose hits can be worked out by hand.
 * Each test builds a fresh PhysicsScene, places objects, then compares the colliders or the hit
 * returned with what the geometry predicts, including the order of overlap results. Boxes are
 * given by centre and full size; a mass of 0 makes a collider without a rigid body. Several
 * queries run before any frame, so new objects must be visible at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

using namespace PhysicsTesting;
using Engine::Collider;
using Engine::LayerMask;
using Engine::Physics;
using Engine::QueryTriggerInteraction;

namespace {

// Keeps the order and any repeats of the query result, so comparing names also checks the order.
// An object with two overlapping colliders would appear twice.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> names;
    for (Collider* collider : colliders)
        names.push_back(collider->Owner().Name());
    return names;
}

const glm::quat Identity(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

TEST(OverlapBox, FindsOnlyTheMaskedLayersInCreationOrder) {
    PhysicsScene scene;
    scene.Box("Ground", {0, -0.6f, 0}, {10, 1, 10}, 0.0f, "Ground");
    scene.Box("Own", {0, 0, 0}, {0.1f, 0.1f, 0.1f}, 0.05f, "Connector");
    scene.Box("Upper", {0, 0.7f, 0}, {1, 0.5f, 1}, 1.0f, "StructurePart");
    scene.Box("Lower", {0.5f, -0.05f, 0}, {1, 0.1f, 1}, 1.0f, "StructurePart");
    scene.Box("Far", {0, 3, 0}, {1, 1, 1}, 1.0f, "StructurePart");
    scene.Box("Other", {0.5f, 0, 0.5f}, {0.2f, 0.2f, 0.2f}, 0.0f, "Default");
    // The query takes half extents, so {1, 1, 1} spans -1 to 1 on each axis. Ground's top at -0.6
    // + 0.5 = -0.1 is inside, Far's bottom at 3 - 0.5 = 2.5 is outside. Own and Other overlap too,
    // but the mask leaves out their layers.
    const LayerMask mask = LayerMask::FromNames({"StructurePart", "Ground"});
    // Queried in the frame the objects were made, before any physics step.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, Identity, mask)),
              (std::vector<std::string>{"Ground", "Upper", "Lower"}));
    scene.Frames(1);
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1, 1, 1}, Identity, LayerMask::FromNames({"Connector"}))),
              (std::vector<std::string>{"Own"}));
}

TEST(OverlapBox, IsExactAtTheCorners) {
    // A unit box placed diagonally off the query cube's corner.
    struct Case {
        float offset;  // how far the box's near corner lies inside the cube along each axis (m)
        bool found;
    } cases[] = {{0.01f, true}, {0.002f, true}, {-0.01f, false}};
    for (const Case& c : cases) {
        PhysicsScene scene;
        // The cube's corner is at 1 and the box reaches 0.5 from its centre. Offset 0.01 gives
        // centre 1.49 and near corner 0.99, an overlap; -0.01 gives 1.51 and 1.01, a gap.
        const float center = 1.0f - c.offset + 0.5f;
        scene.Box("Corner", {center, center, center}, {1, 1, 1}, 0.0f);
        // Mirrored through the origin and given a mass, so a dynamic body must be as exact as a
        // static one.
        scene.Box("Body", {-center, -center, -center}, {1, 1, 1}, 1.0f);
        const std::vector<std::string> expected =
            c.found ? std::vector<std::string>{"Corner", "Body"} : std::vector<std::string>{};
        EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1, 1, 1})), expected) << "offset " << c.offset;
    }
}

TEST(Queries, TriggersAreSeenByDefaultAndSkippedOnRequest) {
    PhysicsScene scene;
    Engine::SceneObject& zone = scene.Box("Zone", {0, 0, 5}, {2, 2, 2}, 0.0f);
    zone.GetComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    scene.Box("Wall", {0, 0, 10}, {4, 4, 1}, 0.0f);

    Engine::RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object->Name(), "Zone");
    // The first ray stops at the zone's face at z = 4; with triggers ignored it goes on to the
    // wall's face at z = 9.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::Infinity, LayerMask::DefaultRaycast(),
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.object->Name(), "Wall");

    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 5}, 0.5f)), std::vector<std::string>{"Zone"});
    EXPECT_TRUE(
        Physics::OverlapSphere({0, 0, 5}, 0.5f, LayerMask::All(), QueryTriggerInteraction::Ignore).empty());
}

TEST(Raycast, ReportsTheNearestHitWithinReachAndMask) {
    PhysicsScene scene;
    scene.Box("Near", {0, 0, 5}, {2, 2, 2}, 1.0f, "StructurePart");
    scene.Box("Far", {0, 0, 10}, {2, 2, 2}, 0.0f, "Ground");
    scene.Box("Hidden", {0, 0, 2}, {1, 1, 1}, 0.0f, "IgnoreRaycast");
    // Front faces lie at 2 - 0.5 = 1.5 for Hidden, 5 - 1 = 4 for Near and 10 - 1 = 9 for Far. A
    // reach of 3.5 falls short of Near, and the default mask lets the ray pass Hidden.
    struct Case {
        const char* label;
        float maxDistance;
        LayerMask mask;
        const char* expected;  // nullptr: no hit
        float distance;
    } cases[] = {
        {"default", Physics::Infinity, LayerMask::DefaultRaycast(), "Near", 4.0f},
        {"short", 3.5f, LayerMask::DefaultRaycast(), nullptr, 0.0f},
        {"ground only", 100.0f, LayerMask::FromNames({"Ground"}), "Far", 9.0f},
        {"everything", 100.0f, LayerMask::All(), "Hidden", 1.5f},
    };
    for (const Case& c : cases) {
        Engine::RaycastHit hit;
        // The direction has length 2, yet distances must come back in world units: 4 for Near, not
        // 2.
        const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask);
        ASSERT_EQ(found, c.expected != nullptr) << c.label;
        if (!found)
            continue;
        EXPECT_EQ(hit.object->Name(), c.expected) << c.label;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.label;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.label;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.label;
        EXPECT_EQ(hit.rigidBody != nullptr, std::string(c.expected) == "Near") << c.label;
    }
}

TEST(Queries, SeeSleepingBodiesAndObjectsMovedByCode) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(200);
    ASSERT_TRUE(box.GetComponent<Engine::RigidBody>()->IsSleeping());
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0.5f, 0}, 0.2f)), std::vector<std::string>{"Box"});

    Engine::SceneObject& post = scene.Box("Post", {5, 0.5f, 0}, {0.2f, 1, 0.2f}, 0.0f);
    scene.Frames(1);
    post.GetTransform().SetPosition({-5, 0.5f, 0});
    // No frame runs after the move, so the queries below depend on this call to see the new
    // position.
    Physics::SyncTransforms();
    EXPECT_EQ(Names(Physics::OverlapSphere({-5, 0.5f, 0}, 0.2f)), std::vector<std::string>{"Post"});
    EXPECT_TRUE(Physics::OverlapSphere({5, 0.5f, 0}, 0.2f).empty());
}

TEST(Queries, CompoundBodyReportsEachColliderItOverlaps) {
    PhysicsScene scene;
    Engine::SceneObject& part = scene.world.CreateObject("Part");
    auto& left = part.AddComponent<Engine::BoxCollider>();
    left.SetCenter({-1, 0, 0});
    auto& right = part.AddComponent<Engine::SphereCollider>();
    right.SetCenter({1, 0, 0});
    part.AddComponent<Engine::RigidBody>().SetUseGravity(false);
    // Pointers are compared because both colliders share an owner, so their names would be equal.
    EXPECT_EQ(Physics::OverlapBox({0, 0, 0}, {2, 1, 1}), (std::vector<Collider*>{&left, &right}));
    EXPECT_EQ(Physics::OverlapSphere({1.2f, 0, 0}, 0.1f), (std::vector<Collider*>{&right}));
    Engine::RaycastHit hit;
    // The ray starts at y = 5 and meets the sphere's top at y = 0.5, hence a distance of 4.5.
    ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &right);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}
