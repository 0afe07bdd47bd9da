/*
 * Draws small scenes with real GL into an off-screen frame and judges them by the pixels read
 * back. The fixture makes an application on an off-screen SDL platform for each test, and skips
 * when no GL context can be had. A test places objects and, where it samples the scene, a tagged
 * camera, then steps the application so that frames are drawn. To know where to look, it projects
 * a world point with that same camera and reads the pixel there. Colours are compared by wide
 * margins, because lighting changes their exact values.
 */
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace Engine::RenderTests {
namespace {

constexpr int Width = 360;
constexpr int Height = 640;

// Adds a few UI shapes and a text to the renderer's list every frame, as a UI system would.
class UiOverlay : public Component {
protected:
    // The renderer's list is emptied when a frame begins, so the shapes are added anew each frame.
    // That makes three quads and one text per frame, since the two coloured runs of the title
    // belong to a single text.
    void LateUpdate() override {
        UiDrawList& list = Renderer::Get().UiList();
        UiQuad panel;
        panel.min = {20, 560};
        panel.max = {340, 620};
        panel.color = {0.1f, 0.12f, 0.18f, 0.85f};
        panel.cornerRadius = 18;
        list.Add(panel);
        UiText title;
        title.min = panel.min;
        title.max = panel.max;
        title.size = 30;
        title.runs = {{"Bolt", {1, 1, 1, 1}}, {"fall", {1.0f, 0.8f, 0.2f, 1}}};
        list.Add(title);
        UiQuad ring;
        ring.min = {40, 40};
        ring.max = {120, 120};
        ring.shape = UiShape::Ring;
        ring.thickness = 12;
        ring.fill = 0.75f;
        ring.color = {1, 0, 1, 1};
        list.Add(ring);
        UiQuad star;
        star.min = {260, 40};
        star.max = {330, 110};
        star.shape = UiShape::IconStar;
        star.color = {1.0f, 0.85f, 0.1f, 1};
        list.Add(star);
    }
};

struct Pixel {
    int r, g, b;
    int Luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

class OffscreenRender : public ::testing::Test {
protected:
    // GTEST_SKIP leaves this function at once and the test body is not run, so a null _app is not
    // used there; resetting the null pointer in TearDown does nothing.
    void SetUp() override {
        SdlPlatformOptions options;
        options.width = Width;
        options.height = Height;
        options.offscreen = true;
        std::string error;
        auto platform = SdlPlatform::Create(options, error);
        if (!platform)
            GTEST_SKIP() << "no GL context can be made off-screen, so the renderer is not tested: " << error;
        _app = std::make_unique<Application>(std::move(platform));
        _app->GetWorld().CreateScene("Offscreen");
    }
    void TearDown() override { _app.reset(); }

    MeshRenderer& Add(const char* name, MeshKind kind, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
        SceneObject& object = _app->GetWorld().CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetKind(kind);
        renderer.SetColor(color);
        return renderer;
    }

    // The pixel at screen point (x, y) (origin bottom-left) of a top-row-first RGBA image.
    Pixel At(const std::vector<std::uint8_t>& image, int width, int height, glm::vec2 screen) const {
        // Screen y counts up from the bottom and rows count down from the top, so y is flipped:
        // (80, 46) in a 360 x 640 image is row 593, byte (593 * 360 + 80) * 4 = 854240. The clamp
        // turns a point outside the picture into the nearest edge pixel; the image itself must not
        // be empty.
        const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
        const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {image[i], image[i + 1], image[i + 2]};
    }

    std::unique_ptr<Application> _app;
};

TEST_F(OffscreenRender, BoxesOnAGroundShowTheirColoursWhereTheCameraLooksWithShadowsAndUi) {
    World& world = _app->GetWorld();
    // At 0.2 thick and centred at -0.1, the ground has its top at y = 0, where the unit boxes
    // centred at 0.5 stand and where the shadow is worked out below.
    Add("Ground", MeshKind::Box, {0, -0.1f, 0}, {14, 0.2f, 14}, {0.78f, 0.76f, 0.72f, 1})
        .SetCastShadows(false);
    struct Box {
        const char* name;
        glm::vec3 position;
        glm::vec4 color;
        int channel;  // the channel that must dominate
    } boxes[] = {
        {"Red", {-1.6f, 0.5f, 0.0f}, {0.9f, 0.15f, 0.12f, 1}, 0},
        {"Green", {0.0f, 0.5f, 1.0f}, {0.2f, 0.75f, 0.25f, 1}, 1},
        {"Blue", {1.6f, 0.5f, 0.0f}, {0.15f, 0.35f, 0.9f, 1}, 2},
    };
    for (const Box& box : boxes)
        Add(box.name, MeshKind::Box, box.position, {1, 1, 1}, box.color);
    // Its alpha makes it the one transparent object. It stands nearer the camera than the green
    // box, but the line of sight to the point sampled on that box passes at a y of about 1.65
    // here, above the sphere's top at 1.15.
    Add("Glass", MeshKind::Sphere, {0.0f, 0.6f, -1.4f}, {1.1f, 1.1f, 1.1f}, {0.6f, 0.9f, 1.0f, 0.45f});

    SceneObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 60, 0});
    sun.AddComponent<DirectionalLight>();

    SceneObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0.0f, 5.0f, -7.5f});
    cameraObject.GetTransform().LookAt({0.0f, 0.3f, 0.3f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(50);
    world.CreateObject("Overlay").AddComponent<UiOverlay>();

    for (int frame = 0; frame < 3; ++frame)
        _app->Step(1.0f / 60.0f);

    const RenderStats& stats = Renderer::Get().LastStats();
    EXPECT_EQ(stats.opaqueObjects, 4);
    EXPECT_EQ(stats.transparentObjects, 1);
    // One shadow draw for the three casters, one per opaque batch, one for the glass: instanced.
    EXPECT_EQ(stats.drawCalls, 4);
    EXPECT_EQ(stats.uiQuads, 3);
    EXPECT_EQ(stats.uiTexts, 1);

    int width = 0, height = 0;
    std::string error;
    const std::vector<std::uint8_t> image = ReadFramebuffer(width, height, error);
    ASSERT_FALSE(image.empty()) << error;
    ASSERT_EQ(width, Width);
    ASSERT_EQ(height, Height);

    // The file holds the same picture.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("boltfall-offscreen-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SaveScreenshot(file, error)) << error;
    int fileWidth = 0, fileHeight = 0, channels = 0;
    // Asking for four channels gives the same RGBA layout as the framebuffer image, whatever the
    // file holds. PNG is lossless, so the bytes can be compared for equality.
    stbi_uc* decoded = stbi_load(file.string().c_str(), &fileWidth, &fileHeight, &channels, 4);
    ASSERT_NE(decoded, nullptr) << "the PNG does not decode";
    EXPECT_EQ(fileWidth, Width);
    EXPECT_EQ(fileHeight, Height);
    EXPECT_EQ(std::vector<std::uint8_t>(decoded, decoded + image.size()), image);
    stbi_image_free(decoded);
    if (const char* keep = std::getenv("BOLTFALL_KEEP_SCREENSHOT"); keep && *keep) {
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::remove(file);

    // Not blank: many distinct colours.
    std::set<std::uint32_t> colours;
    // Looks at every seventh pixel, about 32,900 of 230,400, and packs its red, green and blue
    // into one number; alpha is left out.
    for (std::size_t i = 0; i < image.size(); i += 4 * 7) {
        colours.insert(image[i] << 16 | image[i + 1] << 8 | image[i + 2]);
    }
    EXPECT_GT(colours.size(), 200u);

    // Each box shows its colour where the camera projects its front face.
    for (const Box& box : boxes) {
        // The camera looks from negative z, so the face it sees is half a unit towards it: for Red
        // the sampled point is (-1.6, 0.6, -0.5).
        const glm::vec3 screen = camera.WorldToScreenPoint(box.position + glm::vec3(0, 0.1f, -0.5f));
        const Pixel p = At(image, width, height, screen);
        const int channels3[3] = {p.r, p.g, p.b};
        for (int other = 0; other < 3; ++other) {
            if (other == box.channel)
                continue;
            EXPECT_GT(channels3[box.channel], channels3[other] + 40)
                << box.name << " at " << screen.x << "," << screen.y << " is " << p.r << "," << p.g << ","
                << p.b;
        }
    }

    // The sky gradient: bluer and darker at the top than at the horizon.
    const Pixel top = At(image, width, height, {Width / 2.0f, Height - 2.0f});
    EXPECT_GT(top.b, top.r + 15) << "the sky at the top is blue";

    // The red box's shadow: the ground between its foot and where the shadow of its top centre lands
    // is darker than open ground.
    const glm::vec3 direction = sun.GetComponent<DirectionalLight>()->Direction();
    const glm::vec3 topCentre = boxes[0].position + glm::vec3(0, 0.5f, 0);
    // Follows the light from the top centre down to y = 0: the height divided by the drop per unit
    // gives the distance, for example 1 / 0.8 = 1.25. This needs a light that shines downwards.
    // The point tested lies 85 % of the way from the foot to that landing, to get out from under
    // the box itself.
    const glm::vec3 landing = topCentre + direction * (topCentre.y / -direction.y);
    const glm::vec3 foot(boxes[0].position.x, 0.0f, boxes[0].position.z);
    const glm::vec3 shadowPoint = foot + (landing - foot) * 0.85f;
    const glm::vec3 openGround(-1.6f, 0.0f, -3.2f);
    const Pixel shaded = At(image, width, height, glm::vec2(camera.WorldToScreenPoint(shadowPoint)));
    const Pixel lit = At(image, width, height, glm::vec2(camera.WorldToScreenPoint(openGround)));
    // Whole-number form of "shaded is under 80 % of lit": with lit at 150 the shadow must be below
    // 120.
    EXPECT_LT(shaded.Luminance() * 10, lit.Luminance() * 8)
        << "shadow " << shaded.Luminance() << " vs lit ground " << lit.Luminance();

    // UI on top: the ring's stroke is magenta, its middle and the unfilled quarter are not.
    const Pixel stroke = At(image, width, height, {80, 46});
    EXPECT_GT(stroke.r, 200);
    EXPECT_LT(stroke.g, 60);
    EXPECT_GT(stroke.b, 200);
    const Pixel hole = At(image, width, height, {80, 80});
    EXPECT_GT(hole.g, 100) << "a ring is hollow";
    const Pixel unfilled = At(image, width, height, {46, 100});  // upper-left: the last quarter of the sweep
    EXPECT_GT(unfilled.g, 100) << "fill 0.75 leaves the last quarter empty";
    // The title's glyphs: light pixels inside the dark panel.
    int glyphPixels = 0;
    // The rows and columns stay inside the dark panel, so the bright pixels counted come from the
    // text. The golden half of the title, about (255, 204, 51), has luminance 204 and passes the
    // 180 limit as white does.
    for (int y = 570; y < 610; ++y) {
        for (int x = 30; x < 330; ++x)
            glyphPixels += At(image, width, height, glm::vec2(x, y)).Luminance() > 180;
    }
    EXPECT_GT(glyphPixels, 100) << "the title text is drawn";
}

TEST_F(OffscreenRender, MissingFontIsReportedOnceAndTheFrameStillDraws) {
    // The font path is static and outlives this application, so it is put back after the last
    // frame for the tests that follow.
    const std::filesystem::path previous = Renderer::FontPath();
    Renderer::SetFontPath("/nonexistent/boltfall/font.ttf");
    LogCapture logs;
    _app->GetWorld().CreateObject("Overlay").AddComponent<UiOverlay>();
    for (int frame = 0; frame < 3; ++frame)
        _app->Step(1.0f / 60.0f);
    Renderer::SetFontPath(previous);
    // Three frames ask for the title with no font; a report per frame would count 3.
    int found = 0;
    for (const auto& entry : logs.Entries()) {
        if (entry.message.find("/nonexistent/boltfall/font.ttf") != std::string::npos)
            ++found;
    }
    EXPECT_EQ(found, 1) << "one clear error naming the file";
    EXPECT_EQ(Renderer::Get().LastStats().uiQuads, 3) << "shapes still draw without a font";
}

// A renderer's own mesh rewritten after it was first drawn shows its new shape in the next frame:
// the box moved two units to the right by its vertices alone is red there and gone from its old
// place, while a second box of the shared mesh stays where it was.
TEST_F(OffscreenRender, RewrittenVerticesShowInTheNextFrame) {
    World& world = _app->GetWorld();
    MeshRenderer& moving =
        Add("Moving", MeshKind::Box, {-1.0f, 1.2f, 0.0f}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
    Add("Still", MeshKind::Box, {-1.0f, -1.2f, 0.0f}, {1, 1, 1}, {0.1f, 0.2f, 0.9f, 1});
    SceneObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -9.0f});
    cameraObject.GetTransform().LookAt({0.0f, 0.0f, 0.0f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(50);

    const auto image = [&] {
        int width = 0, height = 0;
        std::string error;
        std::vector<std::uint8_t> pixels = ReadFramebuffer(width, height, error);
        EXPECT_FALSE(pixels.empty()) << error;
        return pixels;
    };
    const auto red = [&](const std::vector<std::uint8_t>& pixels, glm::vec3 world) {
        const Pixel p = At(pixels, Width, Height, camera.WorldToScreenPoint(world));
        return p.r > p.g + 60 && p.r > p.b + 60;
    };
    const auto blue = [&](const std::vector<std::uint8_t>& pixels, glm::vec3 world) {
        const Pixel p = At(pixels, Width, Height, camera.WorldToScreenPoint(world));
        return p.b > p.r + 60;
    };
    // Centres of the faces towards the camera, half a unit in front of the box centres; after is
    // before moved by the 2 units added to the vertices.
    const glm::vec3 before(-1.0f, 1.2f, -0.5f), after(1.0f, 1.2f, -0.5f), still(-1.0f, -1.2f, -0.5f);
    // This frame must be drawn before the rewrite: only then can the second one show that new
    // vertices replace those already in use.
    _app->Step(1.0f / 60.0f);
    const std::vector<std::uint8_t> first = image();
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(red(first, before)) << "drawn at its rest place first";
    EXPECT_FALSE(red(first, after));

    // Still uses the shared box mesh, so the vertices are changed in a copy that belongs to
    // Moving. The transform is left alone; with scale 1 a shift of 2 in the mesh is 2 in the
    // world.
    Mesh& mesh = moving.OwnMesh();
    std::vector<glm::vec3> positions;
    for (const MeshVertex& vertex : mesh.Vertices())
        positions.push_back(vertex.position + glm::vec3(2.0f, 0.0f, 0.0f));
    mesh.SetPositions(positions);
    _app->Step(1.0f / 60.0f);
    const std::vector<std::uint8_t> second = image();
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(red(second, after)) << "the moved vertices are drawn";
    EXPECT_FALSE(red(second, before)) << "nothing left at the old place";
    EXPECT_TRUE(blue(second, still)) << "the box on the shared mesh stays";
}

// Each frame draws what the renderers hold at that frame, however long their meshes have been
// drawn: a mesh rewritten again after several frames is sent again, and a box made right after
// another was destroyed (its mesh may take the freed one's address) is drawn, not skipped.
TEST_F(OffscreenRender, EveryFrameDrawsTheMeshesItsRenderersHoldNow) {
    LogCapture logs;
    World& world = _app->GetWorld();
    SceneObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -9.0f});
    cameraObject.GetTransform().LookAt({0.0f, 0.0f, 0.0f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.SetFieldOfView(50);
    const auto redAt = [&](glm::vec3 point) {
        int width = 0, height = 0;
        std::string error;
        const std::vector<std::uint8_t> pixels = ReadFramebuffer(width, height, error);
        EXPECT_FALSE(pixels.empty()) << error;
        if (pixels.empty())
            return false;
        const Pixel p = At(pixels, Width, Height, camera.WorldToScreenPoint(point));
        return p.r > p.g + 60 && p.r > p.b + 60;
    };
    const glm::vec3 left(-1.0f, 0.0f, -0.5f), right(1.0f, 0.0f, -0.5f);
    const auto shift = [](MeshRenderer& renderer, float dx) {
        Mesh& mesh = renderer.OwnMesh();
        std::vector<glm::vec3> positions;
        for (const MeshVertex& vertex : mesh.Vertices())
            positions.push_back(vertex.position + glm::vec3(dx, 0.0f, 0.0f));
        mesh.SetPositions(positions);
    };

    // A pointer, captured by reference in the cases below, so that they act on the new box once it
    // has been replaced. Between the destroy case and that assignment it must not be used.
    MeshRenderer* box = &Add("Box", MeshKind::Box, {-1.0f, 0.0f, 0.0f}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
    // With its own mesh, the box's vertices go away with the renderer instead of staying alive in
    // a shared primitive.
    box->OwnMesh();
    // The cases run in order on one world and build on each other, so reordering them changes the
    // expected sides.
    struct Case {
        const char* label;
        std::function<void()> change;
        bool redLeft, redRight;
    } cases[] = {
        {"first drawn", [] {}, true, false},
        {"still drawn", [] {}, true, false},
        {"rewritten after frames of drawing", [&] { shift(*box, 2.0f); }, false, true},
        {"rewritten back", [&] { shift(*box, -2.0f); }, true, false},
        {"destroyed", [&] { world.Destroy(box->Owner()); }, false, false},
        {"a new box after the destroyed one",
         [&] {
             box = &Add("Again", MeshKind::Box, {1.0f, 0.0f, 0.0f}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1});
             box->OwnMesh();
         },
         false, true},
        {"the new box moved", [&] { shift(*box, -2.0f); }, true, false},
    };
    for (const Case& c : cases) {
        c.change();
        // The picture is read after two frames, so a change must also hold in the frame that
        // follows it.
        _app->Step(1.0f / 60.0f);
        _app->Step(1.0f / 60.0f);
        EXPECT_EQ(redAt(left), c.redLeft) << c.label << ": left";
        EXPECT_EQ(redAt(right), c.redRight) << c.label << ": right";
    }
    EXPECT_FALSE(logs.Contains("failed in Render")) << "every frame drew";
}

}  // namespace
}  // namespace Engine::RenderTests
