#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {
class Mesh;
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Ambient {

/// Makes plants or cloth sway: every frame each vertex of the object's own copy of its mesh sits at
/// its rest position plus (N(s, i), N(s, i + 1), N(s, i + 2)) × maxDisplacement × windStrength, where
/// s is the game time × displacementSpeed, i the vertex's noise row and N smooth two-dimensional
/// gradient noise in 0..1 (Noise). The offsets are never negative, so the mesh moves between its
/// rest shape and a shift of up to maxDisplacement × windStrength along each positive axis (mesh
/// space). With simulateWind off the rest shape comes back in the next frame. Normals are
/// recomputed every frame.
///
/// The noise row of a vertex is its index, except that vertices resting at the same point (the
/// copies a mesh keeps along hard edges and seams) share the row of the first of them, so the
/// surface never tears open along its edges.
///
/// The mesh is the one drawn by the MeshRenderer on the same object, copied for this object when
/// the component starts (other objects of the same shape stay still). Without a renderer the
/// component logs an error and does nothing. A frame rewrites the vertices in place and allocates
/// nothing.
class WindSimulation : public Engine::Component {
public:
    float windStrength = 1.0f;
    /// Largest offset along each axis at windStrength 1, world units in the mesh's own space.
    float maxDisplacement = 0.1f;
    /// How fast the noise is walked through, noise units per second of game time.
    float displacementSpeed = 1.0f;
    bool simulateWind = true;

    /// Writes the mesh as it sways at `time` seconds of game time (Update does this every frame
    /// with the current game time). Does nothing before start or without a renderer.
    void Simulate(double time);

    /// Smooth gradient noise of two coordinates, in 0..1 (0.5 on the integer lattice).
    static float Noise(float x, float y);
    /// Noise(x, row) for the rows 0, 1, … out.size() − 1 in one pass (the same values; the parts
    /// that depend on x alone are worked out once).
    static void NoiseRows(float x, std::span<float> out);

    /// Vertex positions when the component started, mesh space.
    const std::vector<glm::vec3>& BaseVertices() const { return baseVertices; }
    /// The positions written in the last frame, mesh space.
    const std::vector<glm::vec3>& DisplacedVertices() const { return displacedVertices; }
    /// The mesh this component moves (this object's own copy), or nullptr before start or without
    /// a renderer.
    const Engine::Mesh* SwayingMesh() const;

    static void Describe(Engine::FieldList<WindSimulation>& fields);

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<glm::vec3> baseVertices;
    std::vector<glm::vec3> displacedVertices;
    Engine::Ref<Engine::MeshRenderer> meshFilter;
    // The noise row of each vertex, and one frame's noise values by row.
    std::vector<std::uint32_t> _noiseRow;
    std::vector<float> _noise;
    // The mesh holds the rest shape (wind off and already written).
    bool _atRest = false;
};

}  // namespace Game::Ambient
