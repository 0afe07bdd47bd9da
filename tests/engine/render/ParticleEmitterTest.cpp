/*
 * Runs particle emitters in small test worlds, mostly in fixed 0.02 s frames, and compares their
 * particles, draw instances and end of life with values worked out independently. The simulation
 * tests build a fresh world for each case and set the emitter's fields before the first step
 * starts it. The burst then comes from an explicit Play() or from waking, and further steps age
 * it. The last two tests use no world: they pass JSON through the registered field list into a
 * bare emitter and check either the values read or the path and message of the error thrown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"

namespace Engine::RenderTests {
namespace {

using Testing::TestWorld;

constexpr float Dt = 0.02f;  // seconds per frame in these tests

/// An emitter that waits for Play(), so a test can read its particles at birth.
ParticleEmitter& MakeEmitter(TestWorld& world, int burst, ParticleRange lifetime,
                             Transform* parent = nullptr) {
    SceneObject& object = world.CreateObject("Emitter", parent);
    auto& emitter = object.AddComponent<ParticleEmitter>();
    emitter.burstCount = burst;
    emitter.lifetime = lifetime;
    // Must be set before the step below: that step starts the emitter, and a burst on awake would
    // already have aged by one frame when the caller looks at it.
    emitter.playOnAwake = false;
    // Keeps the object once its particles are gone, so the returned reference stays usable while a
    // test steps past the last death.
    emitter.destroyWhenDone = false;
    world.Step(1, Dt);  // starts it
    return emitter;
}

// A particle dies once its age reaches its lifetime: after k frames of 0.02 s the emitter holds
// exactly the particles born with a lifetime above 0.02 k.
TEST(ParticleEmitter, ParticlesLiveTheirLifetime) {
    struct Case {
        const char* label;
        ParticleRange lifetime;
        int burst;
    } cases[] = {
        {"one lifetime", {0.5f, 0.5f}, 40},
        {"a spread of lifetimes", {0.2f, 1.0f}, 200},
        {"a single particle", {0.1f, 0.1f}, 1},
    };
    for (const Case& c : cases) {
        TestWorld world;
        // Fixes the random lifetimes so a failure repeats. The checks don't depend on which values
        // the seed yields, since the expected counts come from the lifetimes actually drawn.
        Random::InitState(3);
        ParticleEmitter& emitter = MakeEmitter(world, c.burst, c.lifetime);
        EXPECT_FALSE(emitter.IsAlive()) << c.label << ": nothing before Play";
        emitter.Play();
        ASSERT_EQ(emitter.AliveCount(), c.burst) << c.label;
        EXPECT_EQ(emitter.Capacity(), c.burst) << c.label << ": the pool holds exactly one burst";
        // Lifetimes are noted at birth because dead particles leave the emitter, and the expected
        // count needs the whole burst.
        std::vector<float> lifetimes;
        for (const ParticleEmitter::Particle& particle : emitter.Particles())
            lifetimes.push_back(particle.lifetime);
        // 60 frames are 1.2 s, past the longest lifetime of 1 s, so each case is also followed
        // through to an empty emitter.
        for (int frame = 1; frame <= 60; ++frame) {
            world.Step(1, Dt);
            int expected = 0;
            // The 1e-4 margin makes a lifetime that equals the elapsed time count as dead despite
            // float rounding. A lifetime of 0.5 is alive at frame 24 (0.5 > 0.4801) and dead at
            // frame 25 (0.5 < 0.5001).
            for (float lifetime : lifetimes)
                expected += lifetime > static_cast<float>(frame) * Dt + 1e-4f ? 1 : 0;
            ASSERT_EQ(emitter.AliveCount(), expected) << c.label << " after " << frame << " frames";
            ASSERT_EQ(emitter.IsAlive(), expected > 0) << c.label << " after " << frame << " frames";
        }
        EXPECT_EQ(emitter.Capacity(), c.burst) << c.label << ": no particle allocated more";
    }
}

// Without drag a particle flies a parabola: p(t) = p0 + v0 t + ½ a t², with a the physics gravity
// times the emitter's gravity scale; every particle starts at the emitter's world position and
// leaves within `spread` degrees of its world-turned direction at a speed within range.
TEST(ParticleEmitter, ParticlesFlyTheGravityParabola) {
    // A spread of 180 degrees allows any direction, while 0 demands the axis itself. A negative
    // gravity scale turns the pull upwards: -0.2 times -9.81 gives about +1.96.
    struct Case {
        const char* label;
        float gravityScale;
        glm::vec3 worldGravity;
        float spread;
        glm::vec3 direction;  // emitter-local
    } cases[] = {
        {"full gravity, every way", 1.0f, {0, -9.81f, 0}, 180.0f, {0, 1, 0}},
        {"half gravity, a cone", 0.5f, {0, -9.81f, 0}, 30.0f, {0, 1, 0}},
        {"rising smoke", -0.2f, {0, -9.81f, 0}, 10.0f, {0, 0, 1}},
        {"the physics world's own gravity", 1.0f, {2, -5, 0}, 60.0f, {1, 0, 0}},
        {"a jet along the axis", 0.0f, {0, -9.81f, 0}, 0.0f, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        TestWorld world;
        Physics::SetGravity(c.worldGravity);
        SceneObject& parent = world.CreateObject("Parent");
        // A moved and turned parent makes the emitter's local and world frames differ, so a
        // position or direction left in local space would fail the checks below.
        parent.GetTransform().SetPosition({3, 4, 5});
        parent.GetTransform().SetEulerAngles({0, 90, 30});
        ParticleEmitter& emitter = MakeEmitter(world, 50, {2.0f, 2.0f}, &parent.GetTransform());
        // These settings follow the emitter's start but precede Play(), which has to use the
        // values current at the moment of the burst.
        emitter.GetTransform().SetLocalPosition({0, 1, 0});
        emitter.speed = {2.0f, 6.0f};
        emitter.gravity = c.gravityScale;
        emitter.spread = c.spread;
        emitter.direction = c.direction;
        emitter.Play();

        const glm::vec3 origin = emitter.GetTransform().Position();
        const glm::vec3 axis = glm::normalize(emitter.GetTransform().Rotation() * c.direction);
        // A copy, because the steps below move the live particles while the prediction needs their
        // state at birth.
        const std::vector<ParticleEmitter::Particle> born(emitter.Particles().begin(),
                                                          emitter.Particles().end());
        for (const ParticleEmitter::Particle& particle : born) {
            ASSERT_NEAR(glm::distance(particle.position, origin), 0.0f, 1e-5f) << c.label;
            const float speed = glm::length(particle.velocity);
            ASSERT_GE(speed, 2.0f - 1e-4f) << c.label;
            ASSERT_LE(speed, 6.0f + 1e-4f) << c.label;
            // Rounding can push the dot product of two unit vectors just past 1, where acos
            // returns NaN, hence the clamp. Dividing by speed is fine here because the assertion
            // above has already put it near 2 or more.
            const float angle =
                glm::degrees(std::acos(std::clamp(glm::dot(particle.velocity / speed, axis), -1.0f, 1.0f)));
            ASSERT_LE(angle, c.spread + 0.05f) << c.label;
        }
        const glm::vec3 acceleration = c.worldGravity * c.gravityScale;
        EXPECT_NEAR(glm::distance(emitter.Acceleration(), acceleration), 0.0f, 1e-5f) << c.label;

        // Dropping the emitter's parent does not drag its particles along: they live in world space.
        parent.GetTransform().SetPosition({-20, 0, 0});
        // 40 frames are 0.8 s, well within the 2 s lifetime, so all 50 particles are still there
        // to compare.
        const int frames = 40;
        world.Step(frames, Dt);
        const float t = frames * Dt;
        ASSERT_EQ(emitter.AliveCount(), 50) << c.label;
        // Each particle keeps its slot while none has died.
        for (std::size_t i = 0; i < born.size(); ++i) {
            // The tolerance calls for a position update that is exact under constant acceleration.
            // Plain Euler steps would be off by ½ a t dt, about 0.08 at full gravity (½ · 9.81 ·
            // 0.8 · 0.02), far above 2e-4.
            const glm::vec3 expected = born[i].position + born[i].velocity * t + 0.5f * acceleration * t * t;
            EXPECT_NEAR(glm::distance(emitter.Particles()[i].position, expected), 0.0f, 2e-4f)
                << c.label << " particle " << i;
        }
    }
}

// The emitter hands its live particles to the renderer's batches: opaque while their colour is,
// in the transparent pass once it fades; each drawn at its size and colour for its age.
TEST(ParticleEmitter, DrawsItsParticlesInTheRenderersBatches) {
    // The end colour's alpha picks the pass: with a start alpha of 1, an end alpha of 0 gives 0.5
    // at half life, so all 24 particles move from the opaque count to the transparent one.
    struct Case {
        const char* label;
        glm::vec4 endColor;
        bool enabled;
        int opaque;
        int transparent;
    } cases[] = {
        {"solid colours", {0, 0, 1, 1}, true, 24, 0},
        {"fading out", {0, 0, 1, 0}, true, 0, 24},
        {"disabled", {0, 0, 1, 1}, false, 0, 0},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& cameraObject = world.CreateObject("Camera");
        cameraObject.SetTag(Camera::MainCameraTag);
        cameraObject.GetTransform().SetPosition({0, 2, -10});
        Camera& camera = cameraObject.AddComponent<Camera>();
        ParticleEmitter& emitter = MakeEmitter(world, 24, {1.0f, 1.0f});
        emitter.color = {1, 0, 0, 1};
        emitter.endColor = c.endColor;
        emitter.size = {0.4f, 0.4f};
        emitter.endSize = 0.1f;
        emitter.Play();
        // Disabled only after the burst, so the case shows that particles already born are not
        // drawn, rather than that none were made.
        emitter.SetEnabled(c.enabled);
        world.Step(25, Dt);  // half the lifetime

        Renderer& renderer = Renderer::Get();
        renderer.BuildFrame(camera);
        EXPECT_EQ(renderer.LastStats().opaqueObjects, c.opaque) << c.label;
        EXPECT_EQ(renderer.LastStats().transparentObjects, c.transparent) << c.label;
        // A disabled emitter is judged by the two zero counts alone; the instance checks below
        // need something drawn.
        if (!c.enabled)
            continue;
        ASSERT_EQ(emitter.Instances().size(), 24u) << c.label;
        const DrawInstance& drawn = emitter.Instances()[0];
        // The first column's length is the scale along x: half-way from 0.4 to 0.1 is 0.25.
        EXPECT_NEAR(glm::length(glm::vec3(drawn.model[0])), 0.25f, 1e-4f) << c.label << ": half-way in size";
        // For the fading case this is the mean of (1, 0, 0, 1) and (0, 0, 1, 0), that is (0.5, 0,
        // 0.5, 0.5).
        const glm::vec4 halfway = (emitter.color + c.endColor) * 0.5f;
        EXPECT_NEAR(glm::distance(drawn.color, halfway), 0.0f, 1e-4f) << c.label << ": half-way in colour";
        // The fourth column of the model matrix is its translation, so this ties instance 0 to
        // particle 0.
        EXPECT_NEAR(glm::distance(glm::vec3(drawn.model[3]), emitter.Particles()[0].position), 0.0f, 1e-6f)
            << c.label;
    }
}

// With destroyWhenDone the object goes at the end of the frame in which its last particle dies.
TEST(ParticleEmitter, DestroysItsObjectWhenTheLastParticleDies) {
    struct Case {
        const char* label;
        bool playOnAwake;
        bool destroyWhenDone;
        int burst;
        // The first step already ages a burst made on awake, so 0.3 s ends at frame 15 and not 16.
        int gone;  // frame at whose end the object is gone; 0: never
    } cases[] = {
        {"a burst on awake", true, true, 10, 15},  // 0.3 s of 0.02 s frames
        {"kept when asked", true, false, 10, 0},
        {"waiting for Play is not done", false, true, 10, 0},
        {"an empty burst ends at once", true, true, 0, 1},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& object = world.CreateObject("Burst");
        auto& emitter = object.AddComponent<ParticleEmitter>();
        emitter.burstCount = c.burst;
        emitter.lifetime = {0.3f, 0.3f};
        emitter.playOnAwake = c.playOnAwake;
        emitter.destroyWhenDone = c.destroyWhenDone;
        // Read before any step. The empty burst counts as alive here too, and is found done in
        // frame 1.
        EXPECT_EQ(emitter.IsAlive(), c.playOnAwake)
            << c.label << ": a burst on awake counts as alive at once";
        // Watches the object without relying on the plain references, which must not be used once
        // the object is destroyed.
        Ref<SceneObject> alive(object);
        int goneAt = 0;
        // Stops at the first frame that finds the object gone. 40 frames reach well past frame 15,
        // so a result of 0 means it was kept.
        for (int frame = 1; frame <= 40 && !goneAt; ++frame) {
            world.Step(1, Dt);
            if (!alive)
                goneAt = frame;
        }
        EXPECT_EQ(goneAt, c.gone) << c.label;
    }
}

// The same seed gives the same burst; another seed another one.
TEST(ParticleEmitter, TheSeedDecidesTheBurst) {
    auto run = [](std::uint32_t seed) {
        TestWorld world;
        // Seeded before the emitter exists, so everything random about the burst follows from this
        // value.
        Random::InitState(seed);
        auto& emitter = world.CreateObject("Burst").AddComponent<ParticleEmitter>();
        emitter.burstCount = 30;
        emitter.lifetime = {0.5f, 1.5f};
        emitter.radius = 0.5f;
        emitter.spin = {0.0f, 360.0f};
        // 20 frames are 0.4 s, less than the shortest lifetime of 0.5 s, so no particle has died.
        // Play() is not called: the burst relies on the emitter playing on awake by default.
        world.Step(20, Dt);
        // Copied out because the emitter goes away with the world when the lambda returns.
        std::vector<DrawInstance> drawn(emitter.Instances().begin(), emitter.Instances().end());
        return drawn;
    };
    const auto first = run(11);
    const auto again = run(11);
    const auto other = run(12);
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Compared exactly, without a tolerance: the same seed must repeat the same arithmetic bit
        // for bit.
        ASSERT_EQ(first[i].model, again[i].model) << "instance " << i;
        ASSERT_EQ(first[i].color, again[i].color) << "instance " << i;
    }
    ASSERT_FALSE(other.empty());
    EXPECT_NE(first[0].model, other[0].model) << "another seed, another burst";
}

// Stands in where field reading needs a context but no scene exists. Resolving an object always
// fails with a message, so a field that unexpectedly asked for one would not pass unnoticed.
class NoReferences : public FieldContext {
public:
    SceneObject* ResolveObject(const Json&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
    Json ReferenceTo(const SceneObject*) override { return nullptr; }
};

TEST(ParticleEmitter, FieldsReadRangesShapesAndPalettes) {
    const ComponentType* type = TypeRegistry::Find("Engine.ParticleEmitter");
    ASSERT_NE(type, nullptr);
    NoReferences context;
    ParticleEmitter emitter;
    // Covers the three spellings of a range (number, pair, min/max object) and both spellings of a
    // colour (hex string, array) in one read.
    ReadFields(type->fields, &emitter, Json::parse(R"({
        "burstCount": 12, "lifetime": 0.5, "speed": [1, 3], "size": {"min": 0.1, "max": 0.2},
        "palette": ["#FF0000", [0, 1, 0, 1]], "shape": "quad"})"),
               context);
    EXPECT_EQ(emitter.burstCount, 12);
    EXPECT_EQ(emitter.lifetime, (ParticleRange{0.5f, 0.5f})) << "a number is a range of one value";
    EXPECT_EQ(emitter.speed, (ParticleRange{1.0f, 3.0f}));
    EXPECT_EQ(emitter.size, (ParticleRange{0.1f, 0.2f}));
    EXPECT_EQ(emitter.palette.size(), 2u);
    EXPECT_EQ(emitter.shape, ParticleEmitter::Shape::Quad);
    EXPECT_NE(emitter.InstanceMesh(), nullptr);
}

TEST(ParticleEmitter, BadFieldsNameTheirPath) {
    // The path points to the innermost culprit: a bad range names its field, an unknown key adds
    // its own name, and a list adds the zero-based index. The case with "most" also lacks a
    // maximum, yet the unknown key is what gets reported.
    struct Case {
        const char* json;
        const char* path;
        const char* message;
    } cases[] = {
        {R"({"speed": [1]})", ".speed", "expected an array of 2 numbers"},
        {R"({"speed": {"min": 3, "max": 1}})", ".speed", "above its maximum"},
        {R"({"speed": {"min": 3}})", ".speed", "needs both"},
        {R"({"speed": {"min": 1, "most": 2}})", ".speed.most", "unknown field"},
        {R"({"lifetime": true})", ".lifetime", "expected a number, [min, max]"},
        {R"({"spin": [0, "Infinity"]})", ".spin", "finite"},
        {R"({"shape": "sphere"})", ".shape", "unknown particle shape \"sphere\""},
        {R"({"shape": 1})", ".shape", "expected \"cube\" or \"quad\""},
        {R"({"palette": ["#FF0000", "red"]})", ".palette[1]", "expected a colour"},
    };
    const ComponentType* type = TypeRegistry::Find("Engine.ParticleEmitter");
    ASSERT_NE(type, nullptr);
    NoReferences context;
    for (const Case& c : cases) {
        ParticleEmitter emitter;
        try {
            ReadFields(type->fields, &emitter, Json::parse(c.json), context);
            // Reached only if ReadFields did not throw; without it, accepting bad input would pass
            // silently.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const FieldError& error) {
            // Path is compared in full but the message only by a fragment, so wording around the
            // fragment may change freely.
            EXPECT_EQ(error.path, c.path) << c.json;
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.message)) << c.json;
        }
    }
}

}  // namespace
}  // namespace Engine::RenderTests
