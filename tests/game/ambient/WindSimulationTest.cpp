// Swaying scenery, through real frames. Prediction: every vertex of the object's own mesh copy sits
// at its rest point plus an offset in [0, maxDisplacement × windStrength] on each axis (the noise
// is 0..1), the offsets change from frame to frame and reach well into that range within two
// seconds of noise; another object of the same shape keeps the shared, unmoved mesh; switching the
// wind off puts the rest shape back on the next frame; points that rest together move together.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/TestWorld.h"
#include "game/ambient/WindSimulation.h"

namespace Game::Ambient {
namespace {

// Returns the renderer because the tests read the drawn mesh from it; they reach the object
// itself, to add the wind, through Owner().
Engine::MeshRenderer& AddPlant(Engine::Testing::TestWorld& world, const char* name, Engine::MeshKind kind) {
    Engine::SceneObject& plant = world.CreateObject(name);
    auto& renderer = plant.AddComponent<Engine::MeshRenderer>();
    renderer.SetKind(kind);
    return renderer;
}

// Compares every vertex with an independently generated rest mesh on every frame, while collecting
// the largest offset and the largest single-frame move for the checks after the loop.
TEST(WindSimulationTest, VerticesSwayWithinTheDisplacementTimesTheStrength) {
    const struct {
        const char* what;
        Engine::MeshKind kind;
        float windStrength;
        float maxDisplacement;
        float displacementSpeed;
    } cases[] = {
        {"defaults on a sphere", Engine::MeshKind::Sphere, 1.0f, 0.1f, 1.0f},
        {"strong wind, small sway, on a cylinder", Engine::MeshKind::Cylinder, 2.5f, 0.04f, 1.0f},
        {"fast noise on a capsule", Engine::MeshKind::Capsule, 0.5f, 0.3f, 4.0f},
    };
    for (const auto& c : cases) {
        Engine::Testing::TestWorld world;
        world.CreateScene();
        Engine::MeshRenderer& renderer = AddPlant(world, "Plant", c.kind);
        auto& wind = renderer.Owner().AddComponent<WindSimulation>();
        wind.windStrength = c.windStrength;
        wind.maxDisplacement = c.maxDisplacement;
        wind.displacementSpeed = c.displacementSpeed;
        // The largest offset allowed on one axis: 0.1 × 1 = 0.1 for the sphere, 0.04 × 2.5 = 0.1
        // for the cylinder and 0.3 × 0.5 = 0.15 for the capsule.
        const float bound = c.maxDisplacement * c.windStrength;
        // Generated separately rather than taken from the component, so a wrong rest shape stored
        // there could not hide itself.
        const Engine::Mesh rest = Engine::Mesh::Generate(c.kind);

        float largest = 0.0f, largestChange = 0.0f;
        std::vector<glm::vec3> previous;
        // 120 frames of 1/60 s make the two seconds the noise gets to reach well into its range.
        for (int frame = 0; frame < 120; ++frame) {
            world.Step(1, 1.0f / 60.0f);
            const Engine::Mesh* mesh = wind.SwayingMesh();
            ASSERT_NE(mesh, nullptr) << c.what;
            // The same pointer, not merely equal contents: displacing a mesh that the renderer
            // does not draw would leave the plant still on screen.
            ASSERT_EQ(renderer.GetMesh().get(), mesh) << c.what << ": the renderer draws the swaying copy";
            ASSERT_EQ(mesh->Vertices().size(), rest.Vertices().size()) << c.what;
            for (std::size_t i = 0; i < rest.Vertices().size(); ++i) {
                const glm::vec3 offset = mesh->Vertices()[i].position - rest.Vertices()[i].position;
                for (int axis = 0; axis < 3; ++axis) {
                    // The noise is never negative, so vertices move only towards the positive side
                    // of each axis; the small tolerance absorbs the rounding of the subtraction.
                    ASSERT_GE(offset[axis], -1e-6f) << c.what << ": vertex " << i << " axis " << axis;
                    ASSERT_LE(offset[axis], bound + 1e-6f) << c.what << ": vertex " << i << " axis " << axis;
                    largest = std::max(largest, offset[axis]);
                }
                ASSERT_NEAR(glm::length(mesh->Vertices()[i].normal), 1.0f, 1e-4f)
                    << c.what << ": normal of vertex " << i << " recomputed";
                // Nothing to compare with on the first frame, when the list is still empty and
                // indexing it would be out of range.
                if (!previous.empty())
                    largestChange =
                        std::max(largestChange, glm::distance(previous[i], mesh->Vertices()[i].position));
            }
            // Copied, because the next frame's positions are measured against this frame's values.
            previous.assign(wind.DisplacedVertices().begin(), wind.DisplacedVertices().end());
            ASSERT_EQ(wind.BaseVertices().size(), rest.Vertices().size()) << c.what;
        }
        EXPECT_GT(largest, 0.6f * bound) << c.what << ": the sway reaches well into its range";
        // The limit below uses √3 because a vertex may move on all three axes at once, which makes
        // the range a cube with that diagonal. For the sphere it is 0.5 × 0.1 × 1.73, about 0.087
        // a frame.
        EXPECT_GT(largestChange, 0.0f) << c.what << ": the vertices move from frame to frame";
        // Smooth noise: one frame moves a vertex by a small part of the range.
        EXPECT_LT(largestChange, 0.5f * bound * std::sqrt(3.0f)) << c.what << ": no jumps";
    }
}

// Guards against displacing the shared primitive in place, which would make every object of that
// shape sway along with the windy one.
TEST(WindSimulationTest, OnlyTheObjectWithWindSwaysWhenTwoShareAMesh) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    Engine::MeshRenderer& still = AddPlant(world, "Still", Engine::MeshKind::Sphere);
    Engine::MeshRenderer& windy = AddPlant(world, "Windy", Engine::MeshKind::Sphere);
    // Without this common starting point, the different meshes found later would prove nothing
    // about a copy having been made.
    ASSERT_EQ(still.GetMesh(), windy.GetMesh()) << "both start on the shared sphere";
    windy.Owner().AddComponent<WindSimulation>();
    world.Step(30, 1.0f / 60.0f);

    const Engine::Mesh rest = Engine::Mesh::Generate(Engine::MeshKind::Sphere);
    EXPECT_EQ(still.GetMesh(), Engine::Mesh::Primitive(Engine::MeshKind::Sphere))
        << "still on the shared mesh";
    EXPECT_FALSE(still.HasOwnMesh());
    EXPECT_TRUE(windy.HasOwnMesh());
    EXPECT_NE(windy.GetMesh(), still.GetMesh());
    // Catches an edit that was later undone, which comparing the positions alone would miss.
    EXPECT_EQ(still.GetMesh()->Revision(), 0u) << "the shared mesh was never edited";
    std::size_t moved = 0;
    for (std::size_t i = 0; i < rest.Vertices().size(); ++i) {
        // Exact equality is right here: a mesh that was never touched has no rounding to allow
        // for.
        EXPECT_EQ(still.GetMesh()->Vertices()[i].position, rest.Vertices()[i].position)
            << "shared vertex " << i;
        if (windy.GetMesh()->Vertices()[i].position != rest.Vertices()[i].position)
            ++moved;
    }
    EXPECT_GT(moved, rest.Vertices().size() / 2) << "the windy copy swayed";
}

TEST(WindSimulationTest, WindOffRestoresTheRestShapeOnTheNextFrame) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    Engine::MeshRenderer& renderer = AddPlant(world, "Plant", Engine::MeshKind::Cylinder);
    auto& wind = renderer.Owner().AddComponent<WindSimulation>();
    world.Step(20, 1.0f / 60.0f);
    const Engine::Mesh rest = Engine::Mesh::Generate(Engine::MeshKind::Cylinder);
    // Makes sure that there is something to restore; a plant that never moved would pass the
    // checks below.
    ASSERT_NE(renderer.GetMesh()->Vertices()[5].position, rest.Vertices()[5].position) << "swaying first";

    wind.simulateWind = false;
    // Exactly one frame, since the rest shape must come back at once and not by easing out.
    world.Step(1, 1.0f / 60.0f);
    for (std::size_t i = 0; i < rest.Vertices().size(); ++i) {
        // Positions must match bit for bit, so they have to be put back from the stored rest
        // points. Normals get a tolerance, because ones recomputed from the triangles need not
        // equal the generated ones: a dot product of 0.99 allows about 8 degrees.
        ASSERT_EQ(renderer.GetMesh()->Vertices()[i].position, rest.Vertices()[i].position) << "vertex " << i;
        ASSERT_NEAR(glm::dot(renderer.GetMesh()->Vertices()[i].normal, rest.Vertices()[i].normal), 1.0f,
                    0.01f)
            << "normal of vertex " << i << " back to the rest shape's";
    }
    EXPECT_EQ(wind.DisplacedVertices(), wind.BaseVertices());

    // Switching off must not be final: the same component has to sway again one frame after the
    // flag returns.
    wind.simulateWind = true;
    world.Step(1, 1.0f / 60.0f);
    EXPECT_NE(wind.DisplacedVertices(), wind.BaseVertices()) << "swaying again";
}

// A box keeps four copies of each corner (one per face, for sharp edges); all of them move as one,
// so the faces stay joined.
TEST(WindSimulationTest, PointsThatRestTogetherMoveTogether) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    Engine::MeshRenderer& renderer = AddPlant(world, "Crate", Engine::MeshKind::Box);
    // Three times the sway of the sphere case, so copies of a corner that took different offsets
    // would part clearly.
    renderer.Owner().AddComponent<WindSimulation>().maxDisplacement = 0.3f;
    const Engine::Mesh rest = Engine::Mesh::Generate(Engine::MeshKind::Box);
    for (int frame = 0; frame < 40; ++frame) {
        world.Step(1, 1.0f / 60.0f);
        // Keyed by the rest position, so the copies of one corner meet in one entry. Rebuilt each
        // frame, because the copies are compared with each other within a frame and not across
        // frames.
        std::map<std::tuple<float, float, float>, glm::vec3> corners;
        for (std::size_t i = 0; i < rest.Vertices().size(); ++i) {
            const glm::vec3 r = rest.Vertices()[i].position;
            const glm::vec3 now = renderer.GetMesh()->Vertices()[i].position;
            // The first copy of a corner stores its current position; for each later copy nothing
            // is inserted, and the iterator leads to that first position to compare against.
            const auto [it, added] = corners.try_emplace({r.x, r.y, r.z}, now);
            if (!added) {
                ASSERT_EQ(it->second, now) << "frame " << frame << ": copies of corner " << i << " split";
            }
        }
        // Confirms that the copies really shared their keys. Had their rest positions differed
        // even slightly, each would have made its own entry and the comparison above would never
        // have run.
        ASSERT_EQ(corners.size(), 8u);
    }
    // A box that stays still would also keep its corners together, so the test must see it move.
    EXPECT_NE(renderer.GetMesh()->Vertices()[0].position, rest.Vertices()[0].position) << "it did sway";
}

// A missing renderer is reported in the log by object name and leaves the component without a mesh
// or rest points, while later frames still run.
TEST(WindSimulationTest, WithoutARendererItSaysSoAndDoesNothing) {
    Engine::Testing::TestWorld world;
    world.CreateScene();
    Engine::SceneObject& bare = world.CreateObject("Bare");
    auto& wind = bare.AddComponent<WindSimulation>();
    world.Step(3);
    EXPECT_TRUE(
        world.Logs().Contains(Engine::LogLevel::Error, "WindSimulation on 'Bare' has no MeshRenderer"));
    EXPECT_EQ(wind.SwayingMesh(), nullptr);
    EXPECT_TRUE(wind.BaseVertices().empty());
}

// Samples 64 rows over x from 0 to 8 in steps of 0.01, both on whole rows and between them, then
// checks that the bulk version agrees with the single one.
TEST(WindSimulationTest, NoiseIsSmoothAndWithinZeroToOne) {
    // The extremes start at the opposite ends of the range, so the samples have to pull them
    // apart.
    float lowest = 1.0f, highest = 0.0f, steepest = 0.0f;
    for (int row = 0; row < 64; ++row) {
        // Restarted for each row, so no slope is taken across the jump from one row's end to the
        // next one's beginning. Gradient noise is zero at whole-number points, which the mapping
        // to 0..1 turns into 0.5.
        float previous = WindSimulation::Noise(0.0f, static_cast<float>(row));
        EXPECT_FLOAT_EQ(previous, 0.5f) << "on the lattice, row " << row;
        for (int step = 1; step <= 800; ++step) {
            const float x = static_cast<float>(step) * 0.01f;
            // Taken between two rows, where the gradients of both contribute; a sample on a whole
            // row sees only that row's.
            const float value = WindSimulation::Noise(x, static_cast<float>(row) + 0.37f);
            const float onRow = WindSimulation::Noise(x, static_cast<float>(row));
            lowest = std::min({lowest, value, onRow});
            highest = std::max({highest, value, onRow});
            // The slope between neighbouring samples on the same row. The limit of 2 means that a
            // step of 0.01 may change the value by less than 0.02.
            steepest = std::max(steepest, std::abs(onRow - previous) / 0.01f);
            // Only the on-row value is carried on; mixing in the one between rows would count a
            // change in y as slope along x.
            previous = onRow;
        }
    }
    // The whole-row pass the wind uses gives the same values.
    std::vector<float> rows(300);
    for (float x : {0.0f, 0.3f, 17.75f, 260.5f}) {
        // Fills the whole buffer for one x, with the index serving as the y coordinate: rows[7]
        // must equal Noise(x, 7).
        WindSimulation::NoiseRows(x, rows);
        for (std::size_t row = 0; row < rows.size(); ++row)
            ASSERT_NEAR(rows[row], WindSimulation::Noise(x, static_cast<float>(row)), 1e-6f)
                << x << ", row " << row;
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, 0.25f) << "uses the range";
    EXPECT_GT(highest, 0.75f) << "uses the range";
    // The gradients are at most √2 long, so the slope along x stays below about 1.5 per unit.
    EXPECT_LT(steepest, 2.0f) << "smooth";
}

}  // namespace
}  // namespace Game::Ambient
