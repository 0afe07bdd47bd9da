// Frames cost what they show, through the real renderer and UI on an off-screen GL context:
// - under an opaque full-screen panel no 3D pass runs, and a still panel presents nothing new;
// - the shadow map is rendered again only in the frame a caster or the light changed;
// - the first frame a covering panel fades shows the scene through it again;
// and every reused picture is the picture a full draw makes, byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Transform.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace Engine::RenderTests {
namespace {

constexpr int Width = 360;
constexpr int Height = 640;
// The panel's colour, which no lit surface or sky of the scene has.
constexpr glm::vec4 PanelColour{0.2f, 0.4f, 0.6f, 1.0f};

class FrameCostScreenshots : public ::testing::Test {
protected:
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
        World& world = _app->GetWorld();
        world.CreateScene("FrameCost");
        // The full look: shadows and the multisampled scene.
        QualitySettings::Force(QualitySettings::HighestLevel);

        ground = &Add("Ground", {0, -0.1f, 0}, {14, 0.2f, 14}, {0.78f, 0.76f, 0.72f, 1});
        ground->SetCastShadows(false);
        caster = &Add("Caster", {-1.0f, 0.5f, 0.0f}, {1, 1, 1}, {0.9f, 0.15f, 0.12f, 1});
        Add("Other", {1.2f, 0.5f, 0.5f}, {1, 1, 1}, {0.15f, 0.35f, 0.9f, 1});
        sun = &world.CreateObject("Sun");
        sun->GetTransform().SetEulerAngles({50, 60, 0});
        sun->AddComponent<DirectionalLight>();
        camera = &world.CreateObject("Camera");
        camera->SetTag(Camera::MainCameraTag);
        camera->GetTransform().SetPosition({0.0f, 5.0f, -7.5f});
        camera->GetTransform().LookAt({0.0f, 0.3f, 0.3f});
        camera->AddComponent<Camera>().SetFieldOfView(50);

        // A canvas whose units are pixels, with a panel stretched over all of it, hidden at first.
        SceneObject& canvasObject = world.CreateObject("Canvas");
        canvasObject.AddComponent<Canvas>().SetReferenceResolution({Width, Height});
        canvasObject.AddComponent<UiRect>();
        SceneObject& panel = world.CreateObject("Panel", &canvasObject.GetTransform());
        auto& rect = panel.AddComponent<UiRect>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        panel.AddComponent<Image>().SetColor(PanelColour);
        panelGroup = &panel.AddComponent<CanvasGroup>();
        panelGroup->SetAlpha(0.0f);
    }
    void TearDown() override {
        _app.reset();
        QualitySettings::Reset();
    }

    MeshRenderer& Add(const char* name, glm::vec3 position, glm::vec3 scale, glm::vec4 color) {
        SceneObject& object = _app->GetWorld().CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetKind(MeshKind::Box);
        renderer.SetColor(color);
        return renderer;
    }

    /// Steps one frame and returns what the renderer did in it.
    const RenderStats& Frame() {
        _app->Step(1.0f / 60.0f);
        return Renderer::Get().FrameStats();
    }
    /// The window's pixels as shown after the last frame.
    std::vector<std::uint8_t> Picture() {
        int width = 0, height = 0;
        std::string error;
        std::vector<std::uint8_t> image = ReadFramebuffer(width, height, error);
        EXPECT_FALSE(image.empty()) << error;
        return image;
    }
    /// The same frame drawn again in full, nothing reused.
    std::vector<std::uint8_t> FullPicture() {
        Renderer::Get().Invalidate();
        const RenderStats& stats = Frame();
        EXPECT_TRUE(stats.drawn) << "a full redraw draws";
        return Picture();
    }
    /// How many pixels (of every 16th) show the panel's colour (to the 8-bit step).
    static int PanelPixels(const std::vector<std::uint8_t>& image) {
        const auto near = [](std::uint8_t value, float wanted) {
            return std::abs(static_cast<int>(value) - static_cast<int>(std::lround(wanted * 255.0f))) <= 1;
        };
        int count = 0;
        for (std::size_t i = 0; i + 3 < image.size(); i += 4 * 16) {
            count += near(image[i], PanelColour.r) && near(image[i + 1], PanelColour.g) &&
                     near(image[i + 2], PanelColour.b);
        }
        return count;
    }
    static constexpr int SampledPixels = Width * Height / 16;

public:  // the cases' changes reach these
    std::unique_ptr<Application> _app;
    MeshRenderer* ground = nullptr;
    MeshRenderer* caster = nullptr;
    SceneObject* sun = nullptr;
    SceneObject* camera = nullptr;
    CanvasGroup* panelGroup = nullptr;
};

// The panel covers the view: its first frame draws only the UI, and the frames after present
// nothing at all, though a body keeps moving under it, until the panel itself changes.
TEST_F(FrameCostScreenshots, AStillOpaquePanelPresentsNoNew3DFrame) {
    Frame();
    panelGroup->SetAlpha(1.0f);
    const RenderStats& first = Frame();
    EXPECT_TRUE(first.drawn) << "the panel appears";
    EXPECT_TRUE(first.sceneCovered) << "the panel covers the view";
    EXPECT_FALSE(first.sceneDrawn) << "no 3D pass under the panel";
    EXPECT_EQ(first.Pass(RenderPass::Opaque).pixels + first.Pass(RenderPass::Shadow).pixels, 0);
    EXPECT_EQ(PanelPixels(Picture()), SampledPixels) << "the panel fills the window";
    for (int frame = 0; frame < 5; ++frame) {
        caster->GetTransform().SetPosition({-1.0f + 0.1f * static_cast<float>(frame), 0.5f, 0.0f});
        const RenderStats& still = Frame();
        EXPECT_FALSE(still.drawn) << "frame " << frame << " under a still panel draws nothing";
        EXPECT_FALSE(_app->FrameNeedsPresent()) << "frame " << frame << " needs no present";
    }
    EXPECT_EQ(PanelPixels(Picture()), SampledPixels) << "the window still shows the panel";
}

// Each change draws what it must in its own frame and nothing in the next; the picture it leaves
// is the one a full draw makes.
TEST_F(FrameCostScreenshots, TheShadowMapIsRenderedAgainOnlyWhenACasterOrTheLightMoved) {
    struct Case {
        const char* label;
        std::function<void(FrameCostScreenshots&)> change;
        // Predicted for the frame of the change: anything drawn, the 3D passes, the shadow map.
        bool drawn, sceneDrawn, shadowMapDrawn;
    } cases[] = {
        {"nothing changed", [](FrameCostScreenshots&) {}, false, false, false},
        {"a caster moved",
         [](FrameCostScreenshots& t) {
             t.caster->GetTransform().SetPosition({-1.3f, 0.5f, 0.2f});
         },
         true, true, true},
        {"a caster recoloured",
         [](FrameCostScreenshots& t) {
             t.caster->SetColor({0.2f, 0.8f, 0.2f, 1});
         },
         true, true, false},
        {"the shadowless ground moved",
         [](FrameCostScreenshots& t) {
             t.ground->GetTransform().SetPosition({0.0f, -0.12f, 0.0f});
         },
         true, true, false},
        {"the camera moved",
         [](FrameCostScreenshots& t) {
             t.camera->GetTransform().SetPosition({0.3f, 5.0f, -7.5f});
         },
         true, true, false},
        {"the light turned",
         [](FrameCostScreenshots& t) {
             t.sun->GetTransform().SetEulerAngles({55, 70, 0});
         },
         true, true, true},
        {"the panel showed at half alpha: the kept scene under the new UI",
         [](FrameCostScreenshots& t) { t.panelGroup->SetAlpha(0.5f); }, true, false, false},
    };
    Frame();
    const RenderStats& first = Frame();
    EXPECT_FALSE(first.drawn) << "the second of two identical frames draws nothing";
    for (const Case& c : cases) {
        c.change(*this);
        const RenderStats& changed = Frame();
        EXPECT_EQ(changed.drawn, c.drawn) << c.label;
        EXPECT_EQ(changed.sceneDrawn, c.sceneDrawn) << c.label;
        EXPECT_EQ(changed.shadowMapDrawn, c.shadowMapDrawn) << c.label;
        EXPECT_EQ(changed.Pass(RenderPass::Shadow).drawCalls > 0, c.shadowMapDrawn) << c.label;
        const std::vector<std::uint8_t> shown = Picture();
        const RenderStats& after = Frame();
        EXPECT_FALSE(after.drawn) << "the frame after: " << c.label;
        EXPECT_EQ(Picture(), shown) << "the window keeps the picture: " << c.label;
        EXPECT_TRUE(FullPicture() == shown) << "the reused passes drew what a full draw draws: " << c.label;
    }
}

// The frame a covering panel starts to fade shows the scene through it: drawn afresh when the
// scene changed under the panel, from the kept picture when it did not.
TEST_F(FrameCostScreenshots, AFadingPanelBringsThe3DPassBackInItsFirstFrame) {
    struct Case {
        const char* label;
        bool moveUnderThePanel;
        bool sceneDrawn;  // predicted for the first frame of the fade
    } cases[] = {
        {"a body moved under the panel", true, true},
        {"nothing changed under the panel", false, false},
    };
    Frame();
    for (const Case& c : cases) {
        panelGroup->SetAlpha(1.0f);
        ASSERT_TRUE(Frame().sceneCovered) << c.label;
        if (c.moveUnderThePanel)
            caster->GetTransform().SetPosition({-0.8f, 0.5f, -0.3f});
        ASSERT_FALSE(Frame().drawn) << c.label << ": still covered";
        panelGroup->SetAlpha(0.9f);
        const RenderStats& fading = Frame();
        EXPECT_TRUE(fading.drawn) << c.label;
        EXPECT_FALSE(fading.sceneCovered) << c.label;
        EXPECT_EQ(fading.sceneDrawn, c.sceneDrawn) << c.label;
        EXPECT_GT(fading.Pass(RenderPass::Present).pixels, 0)
            << c.label << ": the scene is copied to the window";
        const std::vector<std::uint8_t> shown = Picture();
        EXPECT_LT(PanelPixels(shown), SampledPixels / 10) << c.label << ": the scene shows through the panel";
        EXPECT_TRUE(FullPicture() == shown) << c.label << ": the same picture as a full draw";
        panelGroup->SetAlpha(0.0f);
        Frame();
    }
}

}  // namespace
}  // namespace Engine::RenderTests
