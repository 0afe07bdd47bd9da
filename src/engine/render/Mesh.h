#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

/// The primitive shapes the renderer generates in code. Sizes before the object's scale:
/// Box 1 × 1 × 1; Sphere 1 across; Cylinder and Capsule 1 across and 2 tall along y (like the
/// capsule collider's defaults); Plane 1 × 1 in x and z, facing +y. All are centred on the origin.
enum class MeshKind : std::int32_t { Box = 0, Cylinder = 1, Sphere = 2, Capsule = 3, Plane = 4 };

/// The kind's name as scene files write it ("Box"), and back (false for an unknown name).
std::string_view MeshKindName(MeshKind kind);
bool ParseMeshKind(std::string_view name, MeshKind& kind);

/// One corner of a triangle: position and unit normal in the mesh's own space.
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

/// A triangle mesh (counter-clockwise front faces seen from outside in a left-handed, y-up frame).
/// Meshes are shared between renderers through std::shared_ptr<const Mesh> and are then immutable;
/// a renderer that wants to move vertices takes its own copy (MeshRenderer::OwnMesh) and rewrites
/// the positions in place with SetPositions, which keeps the vertex count, allocates nothing and
/// bumps Revision() so the renderer re-sends the vertices to the GPU into the same buffer.
class Mesh {
public:
    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);

    /// The shared primitive of this kind, generated on first use and kept while anyone holds it.
    static std::shared_ptr<const Mesh> Primitive(MeshKind kind);
    /// Builds a fresh copy of a primitive (what Primitive caches).
    static Mesh Generate(MeshKind kind);

    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    /// Three indices per triangle.
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    /// Axis-aligned bounds of the vertices, mesh space.
    glm::vec3 BoundsMin() const { return _boundsMin; }
    glm::vec3 BoundsMax() const { return _boundsMax; }

    /// Overwrites every vertex position (mesh space) and refreshes the bounds. `positions` must
    /// hold exactly one entry per vertex. Normals are left as they were: see RecalculateNormals.
    void SetPositions(std::span<const glm::vec3> positions);
    /// Recomputes every vertex normal as the area-weighted mean of the faces that use the vertex
    /// (the first call sets aside working space for the sums; later ones allocate nothing).
    /// Vertices split along hard edges keep their faces apart, so the edges stay sharp. A vertex
    /// used by no face, or only by degenerate ones, keeps its normal.
    void RecalculateNormals();
    /// Counts the edits made through SetPositions and RecalculateNormals (0 for a mesh as built).
    std::uint64_t Revision() const { return _revision; }

private:
    void UpdateBounds();

    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    glm::vec3 _boundsMin{0.0f};
    glm::vec3 _boundsMax{0.0f};
    std::uint64_t _revision = 0;
    std::vector<glm::vec4> _normalSums;  // RecalculateNormals' working space, kept between calls
};

}  // namespace Engine
