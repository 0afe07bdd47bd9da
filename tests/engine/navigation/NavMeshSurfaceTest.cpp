/*
 * Bakes small box levels and checks the resulting mesh through point probes, path queries, source
 * counts and tile counts. Most tests build a NavScene, add geometry and a surface, then bake
 * explicitly, by running a frame or by asking a query. Table-driven tests build a fresh scene per
 * case, so no mesh or component carries over. The last test needs no mesh: it writes scene files
 * into a temporary content folder and reads back what the content checker reports about them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Application.h"
#include "engine/scene/ContentChecker.h"

#include "NavTestScene.h"

using namespace NavigationTesting;

// The bake keeps an agent radius (0.5 m) away from every wall and edge: the wall's faces are at
// x = ±0.5, so walkable ground starts near x = ±1; the ground's edge is at 10, walkable up to 9.5.
// Voxels are 0.15 m, so the probes keep 0.3 m from every predicted edge.
TEST(NavMeshSurface, BakesTheGroundAroundTheWall) {
    NavScene scene;
    Engine::NavMeshSurface& surface = scene.Level();
    ASSERT_TRUE(surface.IsBaked());
    EXPECT_EQ(surface.SourceCount(), 2u) << "ground and wall";
    EXPECT_EQ(scene.Navigation().TileCount(), 9) << "20 m in tiles of 48 × 0.15 = 7.2 m: 3 × 3";

    // Each probe near an edge sits 0.3 m to one side of it. Beside the wall the edge is 0.5 + 0.5
    // = 1.0, so 0.7 is off the mesh and 1.3 is on it; at the ground's border it is 10 - 0.5 = 9.5,
    // so 9.8 is off.
    struct Case {
        const char* label;
        glm::vec3 point;
        bool walkable;
    } cases[] = {
        {"open ground west", West, true},
        {"open ground east", East, true},
        {"in the gap past the wall's end", {0, 0, 7}, true},
        {"under the wall", {0, 0, -3}, false},
        {"on top of the wall (1 m wide: eroded away)", {0, 2, -3}, false},
        {"within an agent radius of the wall", {0.7f, 0, -3}, false},
        {"just beyond that radius", {1.3f, 0, -3}, true},
        {"within an agent radius of the ground's edge", {9.8f, 0, 0}, false},
        {"off the ground", {12, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.OnMesh(c.point), c.walkable) << c.label;
}

TEST(NavMeshSurface, PathGoesRoundTheWallsEnd) {
    NavScene scene;
    scene.Level();
    const Engine::NavMeshPath path = scene.Path();
    ASSERT_EQ(path.Status(), Engine::NavMeshPathStatus::PathComplete) << StatusName(path.Status());
    // Fatal, because front() and back() below are undefined on an empty list. A straight walk
    // would have just two corners, so a third proves a turn.
    ASSERT_GE(path.Corners().size(), 3u);
    EXPECT_NEAR(glm::length(path.Corners().front() - West), 0.0f, 0.05f) << "starts where asked";
    EXPECT_NEAR(glm::length(path.Corners().back() - East), 0.0f, 0.05f) << "ends where asked";
    // Round the end at z = 4 (plus the radius): two legs from (∓5, −5) to (∓1, 4.5) and the 2 m
    // crossing between them.
    float farthest = -10.0f;
    for (const glm::vec3& corner : path.Corners())
        farthest = std::max(farthest, corner.z);
    EXPECT_GT(farthest, 4.0f) << "turns beyond the wall's end";
    EXPECT_LT(farthest, 5.5f) << "hugs the end, no wider";
    // Each leg covers 4 m in x and 9.5 m in z, which is sqrt(16 + 90.25), about 10.3 m. Two legs
    // and the crossing make about 22.6 m, and the 0.5 m tolerance takes up voxel rounding at the
    // corners.
    EXPECT_NEAR(path.Length(), 2.0f * std::sqrt(16.0f + 90.25f) + 2.0f, 0.5f);
}

// What the surface takes: colliders on its layers that do not move with a dynamic body, unless a
// NavMeshWalkable says otherwise. A baked wall makes the walk west to east go round (about 21 m);
// an unbaked one leaves it straight (10 m).
TEST(NavMeshSurface, ChoosesItsSourcesByLayerBodyAndMarker) {
    using Setup = std::function<void(NavScene&, Engine::NavMeshSurface&, Engine::SceneObject & wall)>;
    // The setup changes the level after the surface exists but before it bakes. The flag wallBaked
    // then decides both the expected path length and the expected source count.
    struct Case {
        const char* label;
        Setup setup;
        bool wallBaked;
    } cases[] = {
        {"every layer by default", [](NavScene&, Engine::NavMeshSurface&, Engine::SceneObject&) {}, true},
        {"the wall's layer left out",
         [](NavScene&, Engine::NavMeshSurface& surface, Engine::SceneObject&) {
             surface.layers = {"Ground"};
         },
         false},
        {"the wall's layer chosen",
         [](NavScene&, Engine::NavMeshSurface& surface, Engine::SceneObject&) {
             surface.layers = {"Ground", "Default"};
         },
         true},
        {"the wall marked not walkable",
         [](NavScene&, Engine::NavMeshSurface&, Engine::SceneObject& wall) {
             wall.AddComponent<Engine::NavMeshWalkable>().walkable = false;
         },
         false},
        {"a parent marked not walkable",
         [](NavScene& scene, Engine::NavMeshSurface&, Engine::SceneObject& wall) {
             Engine::SceneObject& holder = scene.world.CreateObject("Holder");
             holder.AddComponent<Engine::NavMeshWalkable>().walkable = false;
             // The marker sits on the parent alone, so this case passes only if the bake looks up
             // the hierarchy from the collider's object.
             wall.GetTransform().SetParent(&holder.GetTransform());
         },
         false},
        {"the wall on a dynamic body",
         [](NavScene&, Engine::NavMeshSurface&, Engine::SceneObject& wall) {
             wall.AddComponent<Engine::RigidBody>().SetMass(50.0f);
         },
         false},
        {"the wall on a kinematic body",
         [](NavScene&, Engine::NavMeshSurface&, Engine::SceneObject& wall) {
             wall.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
         },
         true},
        {"a dynamic wall marked walkable",
         [](NavScene&, Engine::NavMeshSurface&, Engine::SceneObject& wall) {
             wall.AddComponent<Engine::RigidBody>().SetMass(50.0f);
             // No field is set here, so the case rests on a new marker being walkable by default.
             // It overrides the rule that leaves out dynamic bodies, just as the layer case below
             // overrides the layer list.
             wall.AddComponent<Engine::NavMeshWalkable>();
         },
         true},
        {"a marked wall on a layer left out",
         [](NavScene&, Engine::NavMeshSurface& surface, Engine::SceneObject& wall) {
             surface.layers = {"Ground"};
             wall.AddComponent<Engine::NavMeshWalkable>();
         },
         true},
        {"the wall's collider is a trigger",
         [](NavScene&, Engine::NavMeshSurface&, Engine::SceneObject& wall) {
             wall.GetComponent<Engine::BoxCollider>()->SetIsTrigger(true);
         },
         false},
        {"the wall's object inactive",
         [](NavScene&, Engine::NavMeshSurface&, Engine::SceneObject& wall) { wall.SetActive(false); }, false},
    };
    for (const Case& c : cases) {
        NavScene scene;
        scene.Ground();
        Engine::SceneObject& wall = scene.Wall();
        Engine::NavMeshSurface& surface = scene.Surface();
        c.setup(scene, surface, wall);
        surface.Bake();
        const Engine::NavMeshPath path = scene.Path();
        ASSERT_EQ(path.Status(), Engine::NavMeshPathStatus::PathComplete) << c.label;
        // The 15 m threshold lies between the 10 m straight walk and the detour of more than 20 m,
        // so the length alone tells whether the wall was baked.
        EXPECT_EQ(path.Length() > 15.0f, c.wallBaked) << c.label << ": path of " << path.Length() << " m";
        EXPECT_EQ(surface.SourceCount(), c.wallBaked ? 2u : 1u) << c.label;
    }
}

TEST(NavMeshSurface, BakesOnItsFirstFrameOrWhenFirstAskedAndWarnsWhenNothingIsWalkable) {
    {
        NavScene scene;
        scene.Ground();
        scene.Surface();
        // Asking IsBaked does not trigger a bake, unlike the OnMesh query in the next block, so
        // the unbaked state can be observed here.
        EXPECT_FALSE(scene.Navigation().IsBaked()) << "not before its Start";
        scene.Frames(1);
        EXPECT_TRUE(scene.Navigation().IsBaked()) << "after the first frame";
    }
    {
        NavScene scene;
        scene.Ground();
        scene.Surface();
        EXPECT_TRUE(scene.OnMesh({0, 0, 0})) << "a query before the first frame bakes first";
    }
    {
        NavScene scene;
        Engine::NavMeshSurface& surface = scene.Surface();
        EXPECT_EQ(surface.SourceCount(), 0u);
        EXPECT_FALSE(surface.Bake());
        EXPECT_TRUE(scene.world.Logs().Contains(Engine::LogLevel::Warning, "found nothing to bake"))
            << "an empty level says so";
        Engine::NavMeshPath path;
        // With nothing baked the query has to fail and leave the path invalid, rather than partial
        // as it is when a mesh exists but the way is cut.
        EXPECT_FALSE(Engine::NavMesh::CalculatePath(West, East, path));
        EXPECT_EQ(path.Status(), Engine::NavMeshPathStatus::PathInvalid);
    }
    {
        NavScene scene;
        scene.Ground();
        Engine::NavMeshSurface& surface = scene.Surface();
        surface.layers = {"NoSuchLayer"};
        surface.Bake();
        EXPECT_TRUE(scene.world.Logs().Contains(Engine::LogLevel::Error, "unknown layer 'NoSuchLayer'"))
            << "a misspelt layer is named";
    }
}

// A plank laid across a 2 m ditch by code: only the tiles under it are rebuilt, and the walk
// across the ditch opens.
TEST(NavMeshSurface, UpdateTilesRebuildsOnlyTheTilesItTouches) {
    NavScene scene;
    // The banks span x from -11 to -1 and from 1 to 11, with their tops at y = 0. The agent radius
    // trims another 0.5 m from each edge, so the walkable areas lie about 3 m apart.
    scene.Box("WestBank", {-6, -0.5f, 0}, {10, 1, 6});
    scene.Box("EastBank", {6, -0.5f, 0}, {10, 1, 6});
    Engine::NavMeshSurface& surface = scene.Surface();
    ASSERT_TRUE(surface.Bake());
    const glm::vec3 west(-5, 0, 0);
    const glm::vec3 east(5, 0, 0);
    EXPECT_EQ(scene.Path(west, east).Status(), Engine::NavMeshPathStatus::PathPartial)
        << "the ditch cuts the way";

    // The plank's top is at -0.1 + 0.1 = 0, level with the banks, and it overlaps each by 1 m. Its
    // 2 m width leaves a lane of about 1 m once the radius is taken off both sides.
    Engine::SceneObject& plank = scene.Box("Plank", {0, -0.1f, 0}, {4, 0.2f, 2}, 2.0f);
    // Must come before the update: a part on a dynamic body is not taken as a source, so the plank
    // would be left out and the ditch would stay open.
    plank.GetComponent<Engine::RigidBody>()->SetIsKinematic(true);
    // The build count is cumulative and already includes the first bake, so only the difference
    // shows what the update rebuilt.
    const std::int64_t before = scene.Navigation().TileBuildCount();
    // The bounds are exactly the plank's box: x ±2, y from -0.2 to 0 and z ±1.
    surface.UpdateTiles({-2, -0.2f, -1}, {2, 0, 1});
    const std::int64_t rebuilt = scene.Navigation().TileBuildCount() - before;
    EXPECT_GE(rebuilt, 1);
    EXPECT_LT(rebuilt, scene.Navigation().TileCount()) << "not the whole mesh";
    EXPECT_EQ(scene.Path(west, east).Status(), Engine::NavMeshPathStatus::PathComplete)
        << "the plank bridges it";
}

TEST(NavMeshSurface, TheContentCheckerFlagsASurfaceWithNothingToWalkOn) {
    Engine::Testing::TestWorld world;
    Engine::ProjectSettings::Tags();  // read the real settings before the content folder moves
    // Remembers the content folder when constructed, so it has to exist before SetContentDirectory
    // is called below. The destructor puts the folder back however the test ends, and since it is
    // declared after world it runs before world is destroyed.
    struct Restore {
        std::filesystem::path previous = Engine::Application::ContentDirectory();
        ~Restore() { Engine::Application::SetContentDirectory(previous); }
    } restore;
    const std::filesystem::path content = world.DataDirectory() / "content";
    std::filesystem::create_directories(content / "scenes");
    // The cases depend on the project's layer names: Water has to be a known layer for its case to
    // report nothing to walk on instead of an unknown name.
    std::filesystem::copy_file(restore.previous / "settings.json", content / "settings.json");
    Engine::Application::SetContentDirectory(content);

    // Left open after the fields key. Each case appends the fields object and then closes the
    // component, the array and the object, so {}}]} gives a surface with default settings.
    const std::string surface =
        R"({"name": "Nav", "components": [{"type": "Engine.NavMeshSurface", "fields": )";
    const std::string ground =
        R"({"name": "Ground", "layer": "Ground", "components": [{"type": "Engine.BoxCollider", "fields": {"size": [20, 1, 20]}}]})";
    struct Case {
        const char* label;
        std::string objects;
        const char* expected;  // "" for a clean file
    } cases[] = {
        {"a surface over the ground", surface + R"({}}]}, )" + ground, ""},
        {"a surface alone", surface + R"({}}]})",
         "Nav: components[Engine.NavMeshSurface]: nothing to walk on"},
        {"a surface on a layer nothing is on", surface + R"({"layers": ["Water"]}}]}, )" + ground,
         "Nav: components[Engine.NavMeshSurface]: nothing to walk on"},
        {"a misspelt layer", surface + R"({"layers": ["Ground", "Grund"]}}]}, )" + ground,
         "Nav: components[Engine.NavMeshSurface].fields.layers: names an unknown layer 'Grund'"},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the checker reads the file. Opening it also truncates the previous case's scene.
        std::ofstream(content / "scenes/level.json") << R"({"objects": [)" + c.objects + "]}";
        const std::vector<Engine::ContentProblem> problems =
            Engine::ContentChecker(content).Check({"scenes/level.json"});
        std::string lines;
        for (const Engine::ContentProblem& problem : problems) {
            // Problems that do not mention the surface are ignored, so a clean case only claims
            // that nothing is reported about the surface itself.
            if (problem.Line().find("NavMeshSurface") != std::string::npos)
                lines += problem.Line() + "\n";
        }
        if (*c.expected)
            EXPECT_NE(lines.find(c.expected), std::string::npos) << c.label << ":\n" << lines;
        else
            EXPECT_EQ(lines, "") << c.label;
    }
}
