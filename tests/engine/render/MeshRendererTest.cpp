/*
 * Checks the generated primitive meshes, the mesh renderer's material and scene-file fields, and
 * what the headless renderer tracks. The shape test works on raw triangles: winding is compared
 * with the normals, and a volume summed over the same triangles shows that a shape is closed.
 * Other tests drive components through a world and then ask the renderer which mesh renderers it
 * holds or which light it uses. Disabling shows up there at once in the tracking test, while
 * destruction is followed by a world step before the list is read.
 */
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/constants.hpp>

#include "engine/core/TypeRegistry.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"

namespace Engine::RenderTests {
namespace {

using Testing::TestWorld;

// Lets the field reader and writer run without a scene to look objects up in: an object reference
// fails with an error text when read and becomes JSON null when written. The mesh, colour and
// shadow fields tested here need no object.
class NoReferences : public FieldContext {
public:
    SceneObject* ResolveObject(const Json&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
    Json ReferenceTo(const SceneObject*) override { return nullptr; }
};

// Every primitive is closed (except the plane), wound so that front faces are counter-clockwise
// seen from outside, has unit normals pointing out, and has the documented size.
TEST(PrimitiveMesh, ShapesAreClosedOutwardFacingAndOfTheDocumentedSize) {
    // Expected volumes follow from a radius of 0.5: the sphere is pi / 6, about 0.524; the
    // cylinder of height 2 is pi * 0.25 * 2, about 1.571; the capsule, 2 high in total, is a
    // cylinder of height 1 plus one whole sphere, about 1.309.
    struct Case {
        MeshKind kind;
        glm::vec3 size;
        float volume;  // 0 for the open plane
    } cases[] = {
        {MeshKind::Box, {1, 1, 1}, 1.0f},
        {MeshKind::Sphere, {1, 1, 1}, glm::pi<float>() / 6.0f},
        {MeshKind::Cylinder, {1, 2, 1}, glm::pi<float>() * 0.25f * 2.0f},
        {MeshKind::Capsule, {1, 2, 1}, glm::pi<float>() * 0.25f + glm::pi<float>() / 6.0f},
        {MeshKind::Plane, {1, 0, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        const std::string name(MeshKindName(c.kind));
        const Mesh mesh = Mesh::Generate(c.kind);
        ASSERT_EQ(mesh.Indices().size() % 3, 0u) << name;
        const glm::vec3 size = mesh.BoundsMax() - mesh.BoundsMin();
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(size[axis], c.size[axis], 1e-4f) << name << " axis " << axis;
        EXPECT_NEAR(glm::length(mesh.BoundsMax() + mesh.BoundsMin()), 0.0f, 1e-4f) << name << " is centred";

        // Each triangle spans a tetrahedron with the origin, of signed volume a · (b × d) / 6.
        // Over a closed surface the parts outside cancel and the sum is the enclosed volume. It
        // comes out negative here because the winding normals point inwards, hence the minus sign
        // in the comparison below.
        double signedVolume = 0.0;
        int inward = 0;
        const auto& v = mesh.Vertices();
        for (std::size_t i = 0; i < mesh.Indices().size(); i += 3) {
            const MeshVertex& a = v[mesh.Indices()[i]];
            const MeshVertex& b = v[mesh.Indices()[i + 1]];
            const MeshVertex& d = v[mesh.Indices()[i + 2]];
            const glm::vec3 cross = glm::cross(b.position - a.position, d.position - a.position);
            // Left-handed, counter-clockwise from outside: the winding normal points inwards.
            if (glm::dot(cross, a.normal + b.normal + d.normal) > 0.0f)
                ++inward;
            signedVolume += glm::dot(a.position, glm::cross(b.position, d.position)) / 6.0;
        }
        EXPECT_EQ(inward, 0) << name << " has triangles wound the wrong way";
        for (const MeshVertex& vertex : v) {
            ASSERT_NEAR(glm::length(vertex.normal), 1.0f, 1e-4f) << name;
            const glm::vec3 centre(0.0f);
            if (c.kind != MeshKind::Plane) {
                // These shapes are convex and centred on the origin, so an outward normal does not
                // point against its vertex's position; the small negative bound allows for
                // rounding.
                EXPECT_GE(glm::dot(vertex.normal, vertex.position - centre), -1e-4f)
                    << name << " normal points in";
            }
        }
        // Closed shapes enclose their volume (within the tessellation's loss).
        if (c.volume > 0.0f) {
            // Flat facets cut inside the round surface, so the mesh volume falls slightly short; 3
            // % of the sphere's 0.524 is about 0.016.
            EXPECT_NEAR(-signedVolume, c.volume, c.volume * 0.03) << name;
        }
    }
}

TEST(PrimitiveMesh, SharedWhileHeldAndNamedForSceneFiles) {
    // Both pointers are held while they are compared, so equal addresses mean one shared mesh and
    // not storage reused after a release.
    auto first = Mesh::Primitive(MeshKind::Sphere);
    auto second = Mesh::Primitive(MeshKind::Sphere);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_NE(first.get(), Mesh::Primitive(MeshKind::Box).get());
    for (MeshKind kind :
         {MeshKind::Box, MeshKind::Cylinder, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Plane}) {
        MeshKind parsed = MeshKind::Box;
        ASSERT_TRUE(ParseMeshKind(MeshKindName(kind), parsed));
        EXPECT_EQ(parsed, kind);
    }
    MeshKind unchanged = MeshKind::Capsule;
    EXPECT_FALSE(ParseMeshKind("box", unchanged)) << "names are case-sensitive";
    EXPECT_EQ(unchanged, MeshKind::Capsule);
}

TEST(MeshRendererMaterial, ChangingAlphaCopiesASharedMaterialFirst) {
    TestWorld world;
    auto& a = world.CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = world.CreateObject("B").AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>(Material{{0.2f, 0.4f, 0.6f, 1.0f}});
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // The material has other holders at this point, b and the local pointer, so the change must go
    // to a copy.
    a.SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(a.Alpha(), 0.25f);
    EXPECT_NE(a.SharedMaterial(), shared) << "a has its own copy now";
    EXPECT_FLOAT_EQ(shared->color.w, 1.0f) << "the shared material is untouched";
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_FLOAT_EQ(b.Alpha(), 1.0f);
    EXPECT_EQ(glm::vec3(a.Color()), glm::vec3(0.2f, 0.4f, 0.6f)) << "the copy keeps the colour";
    EXPECT_TRUE(a.SharedMaterial()->Transparent());

    // A renderer that already owns its material changes it in place.
    const Material* own = a.SharedMaterial().get();
    // own is a raw pointer, so the test does not become another holder of a's material, which
    // could make it count as shared.
    a.SetColor({1, 0, 0, 0.5f});
    EXPECT_EQ(a.SharedMaterial().get(), own);
    // Changing the shared material shows on everyone still using it.
    shared->color = {0, 1, 0, 1};
    EXPECT_EQ(b.Color(), glm::vec4(0, 1, 0, 1));
}

TEST(MeshRendererFields, SceneFilesNameMeshesAndColours) {
    TestWorld world;
    const ComponentType* type = TypeRegistry::Find("Engine.MeshRenderer");
    ASSERT_NE(type, nullptr);
    NoReferences context;
    // The mesh may be given by name or by number (4 is Plane), the colour as hex text or as four
    // numbers. In #FF800080 the byte pairs are red, green, blue and alpha: 255, 128, 0 and 128,
    // each divided by 255. The empty object shows the defaults that stay when a field is absent.
    struct Case {
        Json fields;
        MeshKind kind;
        glm::vec4 color;
        bool casts;
    } cases[] = {
        {{{"mesh", "Capsule"}, {"color", "#FF800080"}},
         MeshKind::Capsule,
         {1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f},
         true},
        {{{"mesh", 4}, {"color", {0.1, 0.2, 0.3, 1.0}}, {"castShadows", false}},
         MeshKind::Plane,
         {0.1f, 0.2f, 0.3f, 1.0f},
         false},
        {Json::object(), MeshKind::Box, {0.8f, 0.8f, 0.8f, 1.0f}, true},
    };
    for (const Case& c : cases) {
        auto component = type->create();
        ReadFields(type->fields, type->cast(*component), c.fields, context);
        auto& renderer =
            static_cast<MeshRenderer&>(world.CreateObject("R").AddComponent(std::move(component)));
        EXPECT_EQ(renderer.Kind(), c.kind) << c.fields.dump();
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(renderer.Color()[i], c.color[i], 1e-5f) << c.fields.dump();
        EXPECT_EQ(renderer.CastShadows(), c.casts);
        // Written back, the fields read the same.
        const Json written = WriteFields(type->fields, type->cast(renderer), context);
        // Writing uses the name even when the file gave a number: 4 comes back as "Plane".
        EXPECT_EQ(written["mesh"], std::string(MeshKindName(c.kind)));
    }
    const Json bad[] = {{{"mesh", "Cone"}}, {{"mesh", 9}}, {{"mesh", true}}};
    for (const Json& fields : bad) {
        auto component = type->create();
        EXPECT_THROW(ReadFields(type->fields, type->cast(*component), fields, context), FieldError)
            << fields.dump();
    }
    // EXPECT_THROW does not hand over the exception, so the unknown name is read again here to
    // look at its message.
    try {
        auto component = type->create();
        ReadFields(type->fields, type->cast(*component), {{"mesh", "Cone"}}, context);
    } catch (const FieldError& error) {
        EXPECT_NE(std::string(error.what()).find("Cone"), std::string::npos) << "the message names the value";
    }
}

TEST(RendererHeadless, TracksEnabledRenderersAndDrawsNothing) {
    TestWorld world;
    auto& a = world.CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = world.CreateObject("B").AddComponent<MeshRenderer>();
    auto& c = world.CreateObject("C").AddComponent<MeshRenderer>();
    Renderer& renderer = Renderer::Get();
    EXPECT_EQ(renderer.Renderers().size(), 3u);

    // Disabling a renderer and deactivating its object both take it off the list at once, with no
    // step in between.
    b.SetEnabled(false);
    c.Owner().SetActive(false);
    EXPECT_EQ(renderer.Renderers(), std::vector<MeshRenderer*>{&a});
    c.Owner().SetActive(true);
    world.GetWorld().Destroy(a.Owner());
    world.Step();
    EXPECT_EQ(renderer.Renderers(), std::vector<MeshRenderer*>{&c});
    b.SetEnabled(true);
    EXPECT_EQ(renderer.Renderers().size(), 2u);

    // No GL: nothing set up, nothing counted; the UI list lives until the next frame begins.
    UiQuad quad;
    quad.max = {10, 10};
    renderer.UiList().Add(quad);
    world.Step();
    EXPECT_FALSE(renderer.Active());
    EXPECT_EQ(renderer.LastStats().drawCalls, 0);
    EXPECT_TRUE(renderer.UiList().items.empty()) << "cleared when the frame began";
}

}  // namespace
}  // namespace Engine::RenderTests

namespace Engine::RenderTests {
namespace {

// The renderer lights the scene with the light that registered itself while enabled, the first
// in query order when several are, and with its defaults when none is.
TEST(SunLight, TheRendererLightsWithTheEnabledLightFirstInQueryOrder) {
    struct Case {
        const char* label;
        // Puts lights on two fresh objects. The first was created before the second, so it comes
        // first in query order whatever order the lights are added in.
        std::function<void(SceneObject& first, SceneObject& second)> arrange;
        const char* expected;  // name of the object whose light is used, or nullptr for the defaults
    } cases[] = {
        {"one light", [](SceneObject& first, SceneObject&) { first.AddComponent<DirectionalLight>(); },
         "First"},
        {"none", [](SceneObject&, SceneObject&) {}, nullptr},
        {"disabled",
         [](SceneObject& first, SceneObject&) { first.AddComponent<DirectionalLight>().SetEnabled(false); },
         nullptr},
        {"on an inactive object",
         [](SceneObject& first, SceneObject&) {
             first.AddComponent<DirectionalLight>();
             first.SetActive(false);
         },
         nullptr},
        {"two, the later one enabled first",
         [](SceneObject& first, SceneObject& second) {
             // The light added first is on the second object, so picking by registration order
             // would give "Second".
             second.AddComponent<DirectionalLight>();
             first.AddComponent<DirectionalLight>();
         },
         "First"},
        {"two, the first one disabled and enabled again",
         [](SceneObject& first, SceneObject& second) {
             auto& light = first.AddComponent<DirectionalLight>();
             second.AddComponent<DirectionalLight>();
             // Switching off and on registers the light again, after the second one; it must still
             // win.
             light.SetEnabled(false);
             light.SetEnabled(true);
         },
         "First"},
        {"two, the first one destroyed",
         [](SceneObject& first, SceneObject& second) {
             Destroy(first.AddComponent<DirectionalLight>());
             second.AddComponent<DirectionalLight>();
         },
         "Second"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        SceneObject& first = world.CreateObject("First");
        SceneObject& second = world.CreateObject("Second");
        c.arrange(first, second);
        world.Step();
        const DirectionalLight* sun = world.GetWorld().GetSystem<Renderer>().Sun();
        if (!c.expected) {
            EXPECT_EQ(sun, nullptr) << c.label;
        } else {
            ASSERT_NE(sun, nullptr) << c.label;
            EXPECT_EQ(sun->Owner().Name(), c.expected) << c.label;
        }
    }
}

}  // namespace
}  // namespace Engine::RenderTests
