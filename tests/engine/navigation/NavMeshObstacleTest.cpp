#include <gtest/gtest.h>

#include <functional>

#include "NavTestScene.h"

using namespace NavigationTesting;
using Engine::NavMeshPathStatus;

// The walk west to east goes through the gap at the wall's end; a part standing in the gap cuts
// it off (partial path), and the way opens again however the part goes.
TEST(NavMeshObstacle, PathIsPartialWhileAPartBlocksTheGapAndCompleteOnceItGoes) {
    using Removal = std::function<void(NavScene&, Engine::SceneObject & part)>;
    struct Case {
        const char* label;
        Removal remove;
        float seconds;  // given to the removal before the path is asked again
    } cases[] = {
        {"destroyed",
         [](NavScene& scene, Engine::SceneObject& part) { scene.world.GetWorld().Destroy(part); }, 0.1f},
        {"its obstacle disabled",
         [](NavScene&, Engine::SceneObject& part) {
             part.GetComponent<Engine::NavMeshObstacle>()->SetEnabled(false);
         },
         0.0f},
        {"its object deactivated", [](NavScene&, Engine::SceneObject& part) { part.SetActive(false); }, 0.0f},
        {"carving switched off",
         [](NavScene&, Engine::SceneObject& part) {
             part.GetComponent<Engine::NavMeshObstacle>()->carve = false;
         },
         0.1f},
        // Pushed off the ground's edge by physics, it falls away; the hole follows it down and
        // stops touching the ground.
        {"pushed off the edge",
         [](NavScene&, Engine::SceneObject& part) {
             part.GetComponent<Engine::RigidBody>()->SetVelocity({0, 0, 12});
         },
         3.0f},
    };
    for (const Case& c : cases) {
        NavScene scene;
        scene.Ground();
        scene.Wall();
        Engine::SceneObject& part = scene.GapBlocker();
        scene.Surface();
        scene.Seconds(1.0f);
        EXPECT_FALSE(scene.OnMesh({0, 0, 7})) << c.label << ": the part's footprint is carved";
        const Engine::NavMeshPath blocked = scene.Path();
        EXPECT_EQ(blocked.Status(), NavMeshPathStatus::PathPartial)
            << c.label << ": " << StatusName(blocked.Status());
        ASSERT_FALSE(blocked.Corners().empty()) << c.label;
        EXPECT_LT(blocked.Corners().back().x, -0.9f) << c.label << ": a partial path ends on the near side";

        c.remove(scene, part);
        scene.Seconds(c.seconds);
        scene.Frames(1);
        const Engine::NavMeshPath open = scene.Path();
        EXPECT_EQ(open.Status(), NavMeshPathStatus::PathComplete)
            << c.label << ": " << StatusName(open.Status());
        EXPECT_TRUE(scene.OnMesh({0, 0, 7})) << c.label << ": the gap is walkable again";
    }
}

// Where a box cuts the mesh: holes are widened by the agent radius (0.5 m) and reach down by the
// agent height (2 m), so a box low enough to bump an agent's head blocks the floor under it.
TEST(NavMeshObstacle, CarvesWhatAnAgentCouldNotPass) {
    struct Case {
        const char* label;
        glm::vec3 position;
        glm::vec3 size;
        float yawDegrees;
        glm::vec3 probe;
        bool probeWalkable;
    } cases[] = {
        {"under a box resting on the ground", {4, 0.5f, 4}, {1, 1, 1}, 0, {4, 0, 4}, false},
        {"within an agent radius of its side", {4, 0.5f, 4}, {1, 1, 1}, 0, {4.8f, 0, 4}, false},
        {"beyond that radius", {4, 0.5f, 4}, {1, 1, 1}, 0, {5.4f, 0, 4}, true},
        {"under a box hanging at head height", {4, 1.75f, 4}, {1, 0.5f, 1}, 0, {4, 0, 4}, false},
        {"under a box high above the heads", {4, 3.0f, 4}, {1, 0.5f, 1}, 0, {4, 0, 4}, true},
        // A 6 m bar turned 45°: its middle is cut, a corner of its bounding square is not.
        {"on a turned bar's axis", {4, 0.5f, 4}, {6, 1, 0.4f}, 45, {5.4f, 0, 2.6f}, false},
        {"in the corner of a turned bar's bounds", {4, 0.5f, 4}, {6, 1, 0.4f}, 45, {6, 0, 6}, true},
    };
    for (const Case& c : cases) {
        NavScene scene;
        scene.Ground();
        Engine::SceneObject& box = scene.Box("Box", c.position, c.size, 0.0f, "StructurePart");
        box.GetTransform().SetEulerAngles({0, c.yawDegrees, 0});
        box.AddComponent<Engine::NavMeshObstacle>();
        scene.Surface().Bake();
        EXPECT_EQ(scene.OnMesh(c.probe), c.probeWalkable) << c.label;
    }
}

// The tile cache records at most 8 tiles per obstacle; a part longer than that is carved in
// pieces, so its far end blocks as well as its near end.
TEST(NavMeshObstacle, ALongPartIsCarvedFromEndToEnd) {
    NavScene scene;
    scene.Box("Field", {0, -0.5f, 0}, {60, 1, 60});
    Engine::SceneObject& beam = scene.Box("Beam", {0, 0.5f, 0}, {50, 1, 1}, 0.0f, "StructurePart");
    beam.GetTransform().SetEulerAngles({0, 30, 0});
    beam.AddComponent<Engine::NavMeshObstacle>();
    Engine::NavMeshSurface& surface = scene.Surface();
    surface.tileSize = 32;  // 4.8 m tiles: the beam spans about nine of them along x
    surface.Bake();
    EXPECT_GT(scene.Navigation().ObstaclePieceCount(), 1);
    const glm::vec3 along = beam.GetTransform().Right();
    for (float t : {-24.0f, -12.0f, 0.0f, 12.0f, 24.0f})
        EXPECT_FALSE(scene.OnMesh(along * t)) << "the beam is carved " << t << " m from its middle";
}

TEST(NavMeshObstacle, AChangeRebuildsOnlyTheTilesItTouches) {
    NavScene scene;
    scene.Ground();
    scene.Surface().Bake();
    ASSERT_EQ(scene.Navigation().TileCount(), 9);
    // The middle tile spans x and z in [-2.8, 4.4]: a 1 m box at (0.8, 0.5, 0.8) and its 0.5 m
    // margin stay inside it.
    const std::int64_t start = scene.Navigation().TileBuildCount();
    Engine::SceneObject& box = scene.Box("Box", {0.8f, 0.5f, 0.8f}, {1, 1, 1}, 0.0f, "StructurePart");
    box.AddComponent<Engine::NavMeshObstacle>();
    scene.Frames(1);
    EXPECT_EQ(scene.Navigation().TileBuildCount() - start, 1) << "carving rebuilt one tile";
    box.GetComponent<Engine::NavMeshObstacle>()->SetEnabled(false);
    scene.Frames(1);
    EXPECT_EQ(scene.Navigation().TileBuildCount() - start, 2) << "lifting the hole rebuilt the same tile";
    scene.Frames(50);
    EXPECT_EQ(scene.Navigation().TileBuildCount() - start, 2) << "nothing is rebuilt while nothing changes";
}

// A part carried across the ground by code: with carveOnlyStationary it gives up its hole as soon
// as it moves and is carved again where it has held still for timeToStationary; without it the
// hole follows every move beyond the threshold.
TEST(NavMeshObstacle, AMovingPartIsCarvedAgainWhereItComesToRest) {
    struct Case {
        const char* label;
        bool carveOnlyStationary;
        bool carvedWhileMoving;
    } cases[] = {
        {"carved only when still", true, false},
        {"carved as it moves", false, true},
    };
    for (const Case& c : cases) {
        NavScene scene;
        scene.Ground();
        Engine::SceneObject& box = scene.Box("Box", {-5, 0.5f, 0}, {1, 1, 1}, 0.0f, "StructurePart");
        auto& obstacle = box.AddComponent<Engine::NavMeshObstacle>();
        obstacle.carveOnlyStationary = c.carveOnlyStationary;
        scene.Surface();
        scene.Frames(2);
        ASSERT_FALSE(scene.OnMesh({-5, 0, 0})) << c.label;
        // 10 m in 2 s, then rest.
        for (int frame = 1; frame <= 100; ++frame) {
            box.GetTransform().SetPosition({-5.0f + 0.1f * static_cast<float>(frame), 0.5f, 0});
            scene.Frames(1);
            if (frame == 50) {
                EXPECT_TRUE(scene.OnMesh({-5, 0, 0})) << c.label << ": the old place is free";
                EXPECT_EQ(scene.OnMesh({0, 0, 0}), !c.carvedWhileMoving) << c.label << ": under it, moving";
            }
        }
        scene.Seconds(obstacle.timeToStationary + 0.1f);
        EXPECT_TRUE(scene.OnMesh({-5, 0, 0})) << c.label << ": the old place is free once it rests";
        EXPECT_FALSE(scene.OnMesh({5, 0, 0})) << c.label << ": the hole is where it rests";
    }
}
