// Meshes rewritten at run time: a renderer's own copy takes new positions in place (same storage,
// bounds refreshed, revision counted) and its normals can be rebuilt from the faces; a shape's
// rebuilt normals agree with the ones it was generated with, up to the tessellation's facets.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/TestWorld.h"

namespace Engine::RenderTests {
namespace {

TEST(DynamicMesh, RebuiltNormalsMatchTheGeneratedOnes) {
    // Flat faces are exact; round shapes average neighbouring facets 11.25° apart, and the seam and
    // pole copies see the facets on one side only, so they lean by at most half a facet (≈ 6°).
    const struct {
        MeshKind kind;
        float minimumDot;
    } cases[] = {
        {MeshKind::Box, 0.99999f}, {MeshKind::Plane, 0.99999f}, {MeshKind::Cylinder, 0.99f},
        {MeshKind::Sphere, 0.99f}, {MeshKind::Capsule, 0.99f},
    };
    for (const auto& c : cases) {
        const std::string name(MeshKindName(c.kind));
        const Mesh generated = Mesh::Generate(c.kind);
        Mesh rebuilt = generated;
        rebuilt.RecalculateNormals();
        EXPECT_EQ(rebuilt.Revision(), 1u) << name;
        for (std::size_t i = 0; i < generated.Vertices().size(); ++i) {
            ASSERT_NEAR(glm::length(rebuilt.Vertices()[i].normal), 1.0f, 1e-5f) << name << " vertex " << i;
            ASSERT_GE(glm::dot(rebuilt.Vertices()[i].normal, generated.Vertices()[i].normal), c.minimumDot)
                << name << " vertex " << i;
        }
    }
}

TEST(DynamicMesh, NewPositionsGoInPlaceAndMoveTheBounds) {
    Mesh mesh = Mesh::Generate(MeshKind::Box);
    const MeshVertex* storage = mesh.Vertices().data();
    std::vector<glm::vec3> positions;
    for (const MeshVertex& vertex : mesh.Vertices())
        positions.push_back(vertex.position * glm::vec3(2.0f, 1.0f, 1.0f) + glm::vec3(0.0f, 3.0f, 0.0f));
    mesh.SetPositions(positions);
    EXPECT_EQ(mesh.Vertices().data(), storage) << "the vertices stay where they were";
    EXPECT_EQ(mesh.Revision(), 1u);
    EXPECT_EQ(mesh.BoundsMin(), glm::vec3(-1.0f, 2.5f, -0.5f));
    EXPECT_EQ(mesh.BoundsMax(), glm::vec3(1.0f, 3.5f, 0.5f));
    for (std::size_t i = 0; i < positions.size(); ++i)
        ASSERT_EQ(mesh.Vertices()[i].position, positions[i]) << "vertex " << i;

    // Stretching a box keeps its faces flat, so the rebuilt normals are still the face axes.
    const Mesh rest = Mesh::Generate(MeshKind::Box);
    mesh.RecalculateNormals();
    for (std::size_t i = 0; i < positions.size(); ++i)
        ASSERT_NEAR(glm::dot(mesh.Vertices()[i].normal, rest.Vertices()[i].normal), 1.0f, 1e-5f)
            << "vertex " << i;
}

TEST(DynamicMesh, ARendererEditsItsOwnCopyAndLetsItGoWithItsShape) {
    Testing::TestWorld world;
    world.CreateScene();
    auto& first = world.CreateObject("First").AddComponent<MeshRenderer>();
    auto& second = world.CreateObject("Second").AddComponent<MeshRenderer>();
    first.SetKind(MeshKind::Sphere);
    second.SetKind(MeshKind::Sphere);
    const std::shared_ptr<const Mesh> shared = first.GetMesh();
    ASSERT_EQ(shared, second.GetMesh());

    Mesh& own = first.OwnMesh();
    EXPECT_EQ(&own, &first.OwnMesh()) << "one copy, made once";
    EXPECT_EQ(first.GetMesh().get(), &own) << "the renderer draws its copy";
    EXPECT_EQ(second.GetMesh(), shared) << "the other renderer keeps the shared mesh";
    std::vector<glm::vec3> positions(own.Vertices().size(), glm::vec3(1.0f, 2.0f, 3.0f));
    own.SetPositions(positions);
    EXPECT_EQ(shared->Vertices()[0].position, Mesh::Generate(MeshKind::Sphere).Vertices()[0].position)
        << "editing the copy leaves the shared mesh alone";

    first.SetKind(MeshKind::Box);
    EXPECT_FALSE(first.HasOwnMesh()) << "a new shape drops the copy";
    EXPECT_EQ(first.GetMesh(), Mesh::Primitive(MeshKind::Box));
}

}  // namespace
}  // namespace Engine::RenderTests
