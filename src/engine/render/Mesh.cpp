#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/core/Errors.h"

#include <glm/gtc/constants.hpp>

namespace Engine {
namespace {

constexpr std::array<std::string_view, 5> KindNames = {"Box", "Cylinder", "Sphere", "Capsule", "Plane"};
constexpr int RoundSegments = 32;
constexpr int SphereRings = 16;

struct Builder {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(glm::vec3 position, glm::vec3 normal) {
        vertices.push_back({position, glm::normalize(normal)});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    // Front faces wind counter-clockwise as seen from outside. In a left-handed frame seen from
    // outside, (a, b, c) is counter-clockwise when cross(b - a, c - a) points away from the viewer,
    // i.e. against the outward normal; every generator below emits triangles that way and the
    // fix-up keeps them consistent with the vertex normals.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
        const glm::vec3 normal = vertices[a].normal + vertices[b].normal + vertices[c].normal;
        if (glm::dot(glm::cross(pb - pa, pc - pa), normal) > 0.0f)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

void BuildBox(Builder& b) {
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Two axes spanning the face.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        const std::uint32_t i0 = b.Add(c - u * 0.5f - v * 0.5f, n);
        const std::uint32_t i1 = b.Add(c + u * 0.5f - v * 0.5f, n);
        const std::uint32_t i2 = b.Add(c + u * 0.5f + v * 0.5f, n);
        const std::uint32_t i3 = b.Add(c - u * 0.5f + v * 0.5f, n);
        b.Quad(i0, i1, i2, i3);
    }
}

void BuildPlane(Builder& b) {
    const glm::vec3 n(0, 1, 0);
    const std::uint32_t i0 = b.Add({-0.5f, 0, -0.5f}, n);
    const std::uint32_t i1 = b.Add({0.5f, 0, -0.5f}, n);
    const std::uint32_t i2 = b.Add({0.5f, 0, 0.5f}, n);
    const std::uint32_t i3 = b.Add({-0.5f, 0, 0.5f}, n);
    b.Quad(i0, i1, i2, i3);
}

glm::vec3 Around(int segment, float radius, float y) {
    const float angle = glm::two_pi<float>() * static_cast<float>(segment) / RoundSegments;
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void BuildCylinder(Builder& b) {
    const float radius = 0.5f, half = 1.0f;
    // Side, with its own vertices so the rim edges stay sharp.
    std::uint32_t first = static_cast<std::uint32_t>(b.vertices.size());
    for (int s = 0; s <= RoundSegments; ++s) {
        const glm::vec3 bottom = Around(s, radius, -half);
        const glm::vec3 normal(bottom.x, 0, bottom.z);
        b.Add(bottom, normal);
        b.Add(Around(s, radius, half), normal);
    }
    for (int s = 0; s < RoundSegments; ++s) {
        const std::uint32_t i = first + static_cast<std::uint32_t>(2 * s);
        b.Quad(i, i + 2, i + 3, i + 1);
    }
    // Caps.
    for (float sign : {1.0f, -1.0f}) {
        const glm::vec3 n(0, sign, 0);
        const std::uint32_t centre = b.Add({0, sign * half, 0}, n);
        first = static_cast<std::uint32_t>(b.vertices.size());
        for (int s = 0; s <= RoundSegments; ++s)
            b.Add(Around(s, radius, sign * half), n);
        for (int s = 0; s < RoundSegments; ++s) {
            b.Triangle(centre, first + static_cast<std::uint32_t>(s),
                       first + static_cast<std::uint32_t>(s + 1));
        }
    }
}

// A sphere of `radius` split at the equator, the halves pushed `stretch` up and down (a capsule
// when stretch > 0).
void BuildRound(Builder& b, float radius, float stretch) {
    const int rings = SphereRings;  // from pole to pole; the equator is ring rings / 2
    std::vector<std::vector<std::uint32_t>> grid;
    for (int r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / rings;  // 0 at the top
        const float y = std::cos(polar), ring = std::sin(polar);
        const float offset = r <= rings / 2 ? stretch : -stretch;
        std::vector<std::uint32_t> row;
        for (int s = 0; s <= RoundSegments; ++s) {
            const glm::vec3 dir = Around(s, ring, y);
            row.push_back(b.Add(dir * radius + glm::vec3(0, offset, 0), dir));
        }
        grid.push_back(std::move(row));
        // The capsule's straight middle: a second equator ring moved down.
        if (stretch > 0.0f && r == rings / 2) {
            std::vector<std::uint32_t> lower;
            for (int s = 0; s <= RoundSegments; ++s) {
                const glm::vec3 dir = Around(s, 1.0f, 0.0f);
                lower.push_back(b.Add(dir * radius - glm::vec3(0, stretch, 0), dir));
            }
            grid.push_back(std::move(lower));
        }
    }
    for (std::size_t r = 0; r + 1 < grid.size(); ++r) {
        for (int s = 0; s < RoundSegments; ++s) {
            const std::uint32_t a = grid[r][s], c = grid[r + 1][s + 1];
            const std::uint32_t bb = grid[r][s + 1], d = grid[r + 1][s];
            // Degenerate triangles at the poles are skipped.
            if (r != 0)
                b.Triangle(a, bb, c);
            if (r + 2 != grid.size())
                b.Triangle(a, c, d);
        }
    }
}

}  // namespace

std::string_view MeshKindName(MeshKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < KindNames.size() ? KindNames[index] : std::string_view("?");
}

bool ParseMeshKind(std::string_view name, MeshKind& kind) {
    for (std::size_t i = 0; i < KindNames.size(); ++i) {
        if (KindNames[i] == name) {
            kind = static_cast<MeshKind>(i);
            return true;
        }
    }
    return false;
}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : _vertices(std::move(vertices)), _indices(std::move(indices)) {
    UpdateBounds();
}

void Mesh::UpdateBounds() {
    if (_vertices.empty())
        return;
    _boundsMin = _boundsMax = _vertices.front().position;
    for (const MeshVertex& vertex : _vertices) {
        _boundsMin = glm::min(_boundsMin, vertex.position);
        _boundsMax = glm::max(_boundsMax, vertex.position);
    }
}

void Mesh::SetPositions(std::span<const glm::vec3> positions) {
    ENGINE_ASSERT(positions.size() == _vertices.size(),
                  "Mesh::SetPositions needs one position per vertex (the vertex count never changes)");
    const std::size_t count = std::min(positions.size(), _vertices.size());
    for (std::size_t i = 0; i < count; ++i)
        _vertices[i].position = positions[i];
    UpdateBounds();
    ++_revision;
}

void Mesh::RecalculateNormals() {
    // The sums are gathered apart from the vertices (in storage kept from the first call on, so
    // later calls allocate nothing): writing them into the vertices while reading positions from
    // the same cache lines stalls the loads behind the stores. Each sum starts from a trace of the
    // old normal, far too small to tilt a real face's contribution (a face a micrometre across
    // weighs 1e-12) but enough to keep the old direction where no face adds one.
    constexpr float OldNormalTrace = 1e-18f;
    const std::size_t vertexCount = _vertices.size();
    _normalSums.resize(vertexCount);
    for (std::size_t i = 0; i < vertexCount; ++i)
        _normalSums[i] = glm::vec4(_vertices[i].normal * OldNormalTrace, 0.0f);
    for (std::size_t t = 0; t + 2 < _indices.size(); t += 3) {
        const std::uint32_t a = _indices[t], b = _indices[t + 1], c = _indices[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        // Front faces wind counter-clockwise seen from outside in a left-handed frame, so the
        // outward normal is the reversed cross product; its length is twice the face's area.
        const glm::vec3 pa = _vertices[a].position;
        const glm::vec4 face(glm::cross(_vertices[c].position - pa, _vertices[b].position - pa), 0.0f);
        _normalSums[a] += face;
        _normalSums[b] += face;
        _normalSums[c] += face;
    }
    for (std::size_t i = 0; i < vertexCount; ++i) {
        // Divided by its largest component before measuring, so neither a bare trace underflows
        // nor a huge face overflows the squared length.
        const glm::vec3 sum(_normalSums[i]);
        const float largest = std::max({std::abs(sum.x), std::abs(sum.y), std::abs(sum.z)});
        _vertices[i].normal = largest > 0.0f ? glm::normalize(sum / largest) : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    ++_revision;
}

Mesh Mesh::Generate(MeshKind kind) {
    Builder builder;
    switch (kind) {
        case MeshKind::Box:
            BuildBox(builder);
            break;
        case MeshKind::Cylinder:
            BuildCylinder(builder);
            break;
        case MeshKind::Sphere:
            BuildRound(builder, 0.5f, 0.0f);
            break;
        case MeshKind::Capsule:
            BuildRound(builder, 0.5f, 0.5f);
            break;
        case MeshKind::Plane:
            BuildPlane(builder);
            break;
    }
    return Mesh(std::move(builder.vertices), std::move(builder.indices));
}

std::shared_ptr<const Mesh> Mesh::Primitive(MeshKind kind) {
    static std::mutex mutex;
    static std::array<std::weak_ptr<const Mesh>, KindNames.size()> cache;
    const auto index = static_cast<std::size_t>(kind);
    if (index >= cache.size())
        return Primitive(MeshKind::Box);
    std::lock_guard lock(mutex);
    if (auto mesh = cache[index].lock())
        return mesh;
    auto mesh = std::make_shared<const Mesh>(Generate(kind));
    cache[index] = mesh;
    return mesh;
}

}  // namespace Engine
