#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Mesh;
template <typename Owner>
class FieldList;

/// A number picked uniformly between `min` and `max` for each particle. In scene files a plain
/// number (both ends equal), [min, max] or {"min": a, "max": b}.
struct ParticleRange {
    float min = 0.0f;
    float max = 0.0f;
    /// A value in [min, max] from the engine's generator.
    float Pick() const;
    bool operator==(const ParticleRange&) const = default;
};

/// A burst of small cubes or quads that fly out, fall, change colour and shrink: explosions,
/// sparks, confetti. Particles live in world space (moving the emitter does not drag them along),
/// advance in Update by the frame's game time and are drawn through the renderer's instanced
/// batches, see-through ones in the sorted transparent pass. The pool holds `burstCount` particles
/// from the start and does not allocate per particle or per frame.
///
/// Scene fields: "burstCount" (particles per Play), "lifetime" (s), "speed" (units/s), "size"
/// (units across at birth), "endSize" (at death), "color" / "endColor" (rgba at birth and death,
/// blended linearly), "palette" (birth colours to pick from instead of "color"; each particle then
/// keeps its pick and takes only the alpha of "endColor"), "gravity" (multiple of the physics
/// gravity), "drag" (1/s, slows the flight), "spread" (degrees from "direction": 0 a jet, 180 every
/// way), "direction" (emitter-local axis of the burst), "radius" (birth points within this distance
/// of the emitter), "spin" (degrees/s, the largest tumbling rate), "playOnAwake", "destroyWhenDone"
/// (destroys the object when the last particle has died), "shape" ("cube" or "quad") and
/// "emission" (0: lit by the sun like a surface; 1, the default: unlit, glowing in its own colour,
/// as fire and sparks do).
/// Ranges ("lifetime", "speed", "size", "spin") take a number, [min, max] or {"min", "max"}.
class ParticleEmitter : public Component, public InstanceSource {
public:
    /// What each particle is drawn as.
    enum class Shape : std::int32_t { Cube = 0, Quad = 1 };

    /// One live particle, in world space.
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};  // units/s
        glm::vec4 startColor{1.0f};
        glm::vec4 endColor{1.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // at birth
        glm::vec3 spinAxis{0.0f, 1.0f, 0.0f};
        float spinRate = 0.0f;   // radians/s
        float startSize = 1.0f;  // units
        float age = 0.0f;        // seconds since birth
        float lifetime = 1.0f;   // seconds
    };

    /// Emits a burst of `burstCount` particles from the emitter's current placement.
    void Play();
    /// Emits `count` particles now (the pool grows once when they do not fit).
    void Emit(int count);
    /// Whether particles are alive (or a burst is waiting for its first frame under playOnAwake).
    bool IsAlive() const;

    /// Particles alive now.
    std::int32_t AliveCount() const { return static_cast<std::int32_t>(_alive); }
    /// The live particles (order changes as particles die).
    std::span<const Particle> Particles() const { return {_particles.data(), _alive}; }
    /// Particles the pool holds without growing.
    std::int32_t Capacity() const { return static_cast<std::int32_t>(_particles.size()); }
    /// The acceleration every particle feels (units/s²): the physics gravity times "gravity".
    glm::vec3 Acceleration() const;
    /// Advances every particle by `dt` seconds and rebuilds the instances to draw (Update does this
    /// with the frame's game time).
    void Simulate(float dt);

    // Editor-set fields.
    std::int32_t burstCount = 30;
    ParticleRange lifetime{1.0f, 1.0f};
    ParticleRange speed{2.0f, 5.0f};
    ParticleRange size{0.2f, 0.2f};
    float endSize = 0.0f;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::vector<glm::vec4> palette;
    float gravity = 1.0f;
    float drag = 0.0f;
    float spread = 180.0f;
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float radius = 0.0f;
    ParticleRange spin{0.0f, 0.0f};
    bool playOnAwake = true;
    bool destroyWhenDone = false;
    Shape shape = Shape::Cube;
    float emission = 1.0f;

    static void Describe(FieldList<ParticleEmitter>& fields);

    // InstanceSource.
    const std::shared_ptr<const Mesh>& InstanceMesh() const override;
    std::span<const DrawInstance> Instances() const override { return {_instances.data(), _alive}; }
    float Emission() const override { return emission; }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Reserve(std::size_t count);
    void WriteInstances();
    static const std::shared_ptr<const Mesh>& CubeMesh();
    static const std::shared_ptr<const Mesh>& QuadMesh();

    std::vector<Particle> _particles;      // [0, _alive) are alive
    std::vector<DrawInstance> _instances;  // same size as _particles
    std::size_t _alive = 0;
    bool _started = false;
    bool _emitted = false;
};

}  // namespace Engine
