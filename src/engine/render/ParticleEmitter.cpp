/*
 * Simulates bursts of short-lived particles on the CPU and turns each into a model matrix and
 * colour for instanced drawing. Emit appends particles to a pool, Simulate ages and moves them
 * once per Update, and both finish in WriteInstances, which refreshes the instance array. The
 * first `_alive` entries of `_particles` and `_instances` are the live ones and correspond index
 * by index; what lies beyond them is spare room. Start sizes the pool and may play the first
 * burst, and Update can destroy the owning object once the last particle has died.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Mesh.h"

namespace Engine {

// Reads a range from a single number, a pair or an object, so 2 gives min = max = 2 and [1, 3]
// gives min 1, max 3. Everything is checked on a local range first, so a failed read leaves `out`
// as it was.
template <>
struct FieldCodec<ParticleRange, void> {
    static void Read(const Json& value, ParticleRange& out, FieldContext& context) {
        ParticleRange range;
        if (value.is_number() || value.is_string()) {
            FieldCodec<float>::Read(value, range.min, context);
            range.max = range.min;
        } else if (value.is_array()) {
            glm::vec2 pair{0.0f};
            FieldCodec<glm::vec2>::Read(value, pair, context);
            range = {pair.x, pair.y};
        } else if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) {
                float* end = it.key() == "min" ? &range.min : it.key() == "max" ? &range.max : nullptr;
                if (!end)
                    throw FieldError("." + it.key(), "unknown field (a range has \"min\" and \"max\")");
                try {
                    FieldCodec<float>::Read(it.value(), *end, context);
                } catch (FieldError& error) {
                    // The key is put in front of the path before rethrowing, so the error names
                    // the end that failed, such as ".min".
                    error.path = "." + it.key() + error.path;
                    throw;
                }
            }
            if (!value.contains("min") || !value.contains("max"))
                throw FieldError("", "a range object needs both \"min\" and \"max\"");
        } else {
            ThrowFieldType(value, "a number, [min, max] or {\"min\": a, \"max\": b}");
        }
        // This has to come before the order check: comparisons with NaN are false, so a NaN end
        // would pass that one.
        if (!std::isfinite(range.min) || !std::isfinite(range.max))
            throw FieldError("", "a range needs finite numbers");
        if (range.max < range.min) {
            throw FieldError("", "range minimum " + std::to_string(range.min) + " is above its maximum " +
                                     std::to_string(range.max));
        }
        out = range;
    }
    static Json Write(const ParticleRange& value, FieldContext& context) {
        // A range with equal ends goes back to the short single-number form, which Read turns into
        // the same range.
        if (value.min == value.max)
            return FieldCodec<float>::Write(value.min, context);
        return Json::array(
            {FieldCodec<float>::Write(value.min, context), FieldCodec<float>::Write(value.max, context)});
    }
};

template <>
struct FieldCodec<ParticleEmitter::Shape, void> {
    static void Read(const Json& value, ParticleEmitter::Shape& out, FieldContext&) {
        if (!value.is_string())
            ThrowFieldType(value, "\"cube\" or \"quad\"");
        const std::string name = value.get<std::string>();
        if (name == "cube") {
            out = ParticleEmitter::Shape::Cube;
        } else if (name == "quad") {
            out = ParticleEmitter::Shape::Quad;
        } else {
            throw FieldError("", "unknown particle shape \"" + name + "\" (expected \"cube\" or \"quad\")");
        }
    }
    static Json Write(ParticleEmitter::Shape value, FieldContext&) {
        return value == ParticleEmitter::Shape::Quad ? "quad" : "cube";
    }
};

namespace {

// Ages sum float frame deltas; without the tolerance 25 frames of 0.02 s fall a hair short of
// half a second and a particle would live one frame longer than its lifetime.
constexpr float AgeTolerance = 1e-5f;  // seconds

// A uniformly random orientation (Shoemake's method).
glm::quat RandomRotation() {
    const float u1 = Random::EffectValue();
    const float u2 = Random::EffectRange(0.0f, glm::two_pi<float>());
    const float u3 = Random::EffectRange(0.0f, glm::two_pi<float>());
    // The squares of `a` and `b` add up to 1 for every u1, which gives the quaternion unit length;
    // normalize only removes rounding.
    const float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return glm::normalize(glm::quat(b * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

// A unit vector at most `degrees` from `axis`, uniform over that cap of the sphere.
glm::vec3 RandomInCone(const glm::vec3& axis, float degrees) {
    const float cosMax = std::cos(glm::radians(std::clamp(degrees, 0.0f, 180.0f)));
    // The cosine is drawn evenly rather than the angle, because equal steps in height cut equal
    // areas from a sphere; an even angle would crowd the axis. With 90 degrees, a draw of 0.5
    // gives a cosine of 0.5, which is 60 degrees off the axis.
    const float cosTheta = 1.0f - Random::EffectValue() * (1.0f - cosMax);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float around = Random::EffectRange(0.0f, glm::two_pi<float>());
    // The helper must not be parallel to the axis, or the cross product is zero and cannot be
    // normalised; near-vertical axes therefore use x.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side = glm::normalize(glm::cross(axis, helper));
    const glm::vec3 other = glm::cross(axis, side);
    return cosTheta * axis + sinTheta * (std::cos(around) * side + std::sin(around) * other);
}

}  // namespace

float ParticleRange::Pick() const {
    return min == max ? min : Random::EffectRange(min, max);
}

void ParticleEmitter::Describe(FieldList<ParticleEmitter>& fields) {
    fields.Field("burstCount", &ParticleEmitter::burstCount)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("speed", &ParticleEmitter::speed)
        .Field("size", &ParticleEmitter::size)
        .Field("endSize", &ParticleEmitter::endSize)
        .Field("color", &ParticleEmitter::color)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("palette", &ParticleEmitter::palette)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("drag", &ParticleEmitter::drag)
        .Field("spread", &ParticleEmitter::spread)
        .Field("direction", &ParticleEmitter::direction)
        .Field("radius", &ParticleEmitter::radius)
        .Field("spin", &ParticleEmitter::spin)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("destroyWhenDone", &ParticleEmitter::destroyWhenDone)
        .Field("shape", &ParticleEmitter::shape)
        .Field("emission", &ParticleEmitter::emission);
}

const std::shared_ptr<const Mesh>& ParticleEmitter::CubeMesh() {
    // Mesh::Primitive caches only weakly, so this static pointer is what keeps the cube alive
    // between emitters.
    static const std::shared_ptr<const Mesh> cube = Mesh::Primitive(MeshKind::Box);
    return cube;
}

const std::shared_ptr<const Mesh>& ParticleEmitter::QuadMesh() {
    // 1 × 1 in x and z, with a face on each side: confetti tumbles and shows both.
    static const std::shared_ptr<const Mesh> quad = [] {
        const glm::vec3 corners[] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
        std::vector<MeshVertex> vertices;
        for (const glm::vec3& corner : corners)
            vertices.push_back({corner, {0, 1, 0}});
        // The corners are repeated with a downward normal because a vertex holds just one; indices
        // 4 to 7 form the underside, wound the opposite way.
        for (const glm::vec3& corner : corners)
            vertices.push_back({corner, {0, -1, 0}});
        // Counter-clockwise seen from the side each face looks to (left-handed, y up).
        std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
        return std::make_shared<const Mesh>(std::move(vertices), std::move(indices));
    }();
    return quad;
}

const std::shared_ptr<const Mesh>& ParticleEmitter::InstanceMesh() const {
    return shape == Shape::Quad ? QuadMesh() : CubeMesh();
}

glm::vec3 ParticleEmitter::Acceleration() const {
    const PhysicsWorld* physics = GetWorld().FindSystem<PhysicsWorld>();
    // Without a physics world, ordinary downward gravity stands in. The `gravity` field is a
    // multiplier on either, so 0 makes particles float and a negative value makes them rise.
    const glm::vec3 worldGravity = physics ? physics->Gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
    return worldGravity * gravity;
}

// Grows both arrays together, since WriteInstances uses one index for the two. It never shrinks
// them, so later bursts that fit reuse the storage.
void ParticleEmitter::Reserve(std::size_t count) {
    if (count <= _particles.size())
        return;
    _particles.resize(count);
    _instances.resize(count);
}

void ParticleEmitter::OnEnable() {
    GetWorld().GetSystem<Renderer>().Register(*this);
}

void ParticleEmitter::OnDisable() {
    if (auto* renderer = GetWorld().FindSystem<Renderer>())
        renderer->Unregister(*this);
}

void ParticleEmitter::Start() {
    // Not at Awake: code that adds an emitter sets its fields and places it before the frame's
    // Start pass, and the pool is sized for the burst it will play.
    _started = true;
    // The clamp comes before the cast because a negative count would become an enormous unsigned
    // size.
    Reserve(static_cast<std::size_t>(std::max(burstCount, 0)));
    if (playOnAwake)
        Play();
}

void ParticleEmitter::Play() {
    Emit(burstCount);
}

void ParticleEmitter::Emit(int count) {
    // Set even for an empty burst, so an emitter with `destroyWhenDone` and nothing alive is still
    // removed at its next Update.
    _emitted = true;
    if (count <= 0)
        return;
    // Room is made for the whole burst on top of the particles still alive, so overlapping bursts
    // add up and the loop can write slots without resizing.
    Reserve(_alive + static_cast<std::size_t>(count));
    const Transform& transform = GetTransform();
    const glm::vec3 origin = transform.Position();
    // A direction too short to normalise falls back to the object's own up axis.
    const glm::vec3 localAxis =
        glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    const glm::vec3 axis = glm::normalize(transform.Rotation() * localAxis);
    for (int i = 0; i < count; ++i) {
        Particle& particle = _particles[_alive++];
        particle.age = 0.0f;
        // The floor of one millisecond keeps the division by lifetime in WriteInstances valid when
        // the range yields zero or less.
        particle.lifetime = std::max(lifetime.Pick(), 1e-3f);
        particle.position = origin;
        // The cube root spreads the starting points evenly through the ball, because volume grows
        // with the cube of the distance. A draw of 0.125 lands at half the radius; without the
        // root, particles would bunch at the centre.
        if (radius > 0.0f)
            particle.position += RandomInCone({0, 1, 0}, 180.0f) * radius * std::cbrt(Random::EffectValue());
        particle.velocity = RandomInCone(axis, spread) * speed.Pick();
        if (palette.empty()) {
            particle.startColor = color;
            particle.endColor = endColor;
        } else {
            const auto pick =
                static_cast<std::size_t>(Random::EffectRange(0, static_cast<std::int32_t>(palette.size())));
            particle.startColor = palette[pick];
            // A palette particle keeps its own hue for life and takes only its final alpha from
            // `endColor`, so it can fade without shifting colour.
            particle.endColor = glm::vec4(glm::vec3(palette[pick]), endColor.w);
        }
        particle.startSize = size.Pick();
        particle.rotation = RandomRotation();
        particle.spinAxis = RandomInCone({0, 1, 0}, 180.0f);
        // Half the particles spin the other way, so a range of positive rates still gives mixed
        // tumbling.
        particle.spinRate = glm::radians(spin.Pick()) * (Random::EffectValue() < 0.5f ? -1.0f : 1.0f);
    }
    // Fills in the new particles' instances at once, so they can be drawn before the next
    // Simulate.
    WriteInstances();
}

bool ParticleEmitter::IsAlive() const {
    // An emitter that will play by itself counts as alive until Start has run, so a caller polling
    // it does not take it for finished before its burst.
    return _alive > 0 || (playOnAwake && !_started);
}

void ParticleEmitter::Simulate(float dt) {
    const glm::vec3 acceleration = Acceleration();
    // Constant acceleration between frames: the position update is exact without drag.
    const glm::vec3 fall = 0.5f * acceleration * dt * dt;
    // Dividing keeps the factor between 0 and 1 for a frame of any length, where 1 - drag * dt
    // would turn negative and reverse the motion on a long one. Drag 2 over 0.5 s halves the
    // velocity.
    const float slow = drag > 0.0f ? 1.0f / (1.0f + drag * dt) : 1.0f;
    std::size_t i = 0;
    while (i < _alive) {
        Particle& particle = _particles[i];
        particle.age += dt;
        if (particle.age + AgeTolerance >= particle.lifetime) {
            // The last live particle takes the dead one's slot.
            particle = _particles[--_alive];
            // `i` stays put because the particle just moved into this slot has not been aged or
            // moved yet this frame. The swap changes the order of the live particles.
            continue;
        }
        // The position is advanced with the velocity from the start of the frame, which `fall`
        // relies on; updating the velocity first would count the acceleration twice over.
        particle.position += particle.velocity * dt + fall;
        particle.velocity = (particle.velocity + acceleration * dt) * slow;
        ++i;
    }
    WriteInstances();
}

void ParticleEmitter::WriteInstances() {
    for (std::size_t i = 0; i < _alive; ++i) {
        const Particle& particle = _particles[i];
        const float t = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
        // Size runs linearly from start to end: from 0.2 to 0, a quarter of the way through life,
        // it is 0.15. The floor at zero stops a negative end size from mirroring the mesh.
        const float across = std::max(particle.startSize + (endSize - particle.startSize) * t, 0.0f);
        // The turn is computed afresh from the starting rotation and the age, so no rounding
        // builds up over frames. Multiplying on the right makes the spin axis one in the
        // particle's own frame.
        const glm::quat turn =
            particle.rotation * glm::angleAxis(particle.spinRate * particle.age, particle.spinAxis);
        glm::mat4 model = glm::mat4_cast(turn);
        // Scaling the three rotation columns equals multiplying by a uniform scale matrix, and the
        // fourth column then places the particle in world space.
        model[0] *= across;
        model[1] *= across;
        model[2] *= across;
        model[3] = glm::vec4(particle.position, 1.0f);
        _instances[i] = {model, particle.startColor + (particle.endColor - particle.startColor) * t};
    }
}

void ParticleEmitter::Update() {
    Simulate(Time::DeltaTime());
    // `_emitted` is needed because nothing is alive before the first burst either; without it, an
    // emitter waiting for a later Play would be destroyed straight away. Checking after Simulate
    // removes the object in the same frame its last particle dies.
    if (destroyWhenDone && _emitted && _alive == 0)
        GetWorld().Destroy(Owner());
}

}  // namespace Engine

BOLTFALL_REGISTER_COMPONENT(Engine::ParticleEmitter)
