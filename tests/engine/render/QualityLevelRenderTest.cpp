// The same view drawn at every graphics quality level, off-screen with the real renderer.
// Prediction: every level draws the sky, the box in its colour and the ground; the levels with
// shadows darken the ground behind the box from the sun and level 0 (no shadows) leaves it lit;
// level 0's reduced-resolution scene is scaled up to fill the whole window under a full-size UI.
// Set BOLTFALL_SCREENSHOT_DIR to keep the picture of each level.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

namespace Engine::RenderTests {
namespace {

constexpr int Width = 270;
constexpr int Height = 480;

struct Pixel {
    int r, g, b;
    int Luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

// Puts a small white square in the bottom-left corner every frame, as a UI system would.
class Corner : public Component {
protected:
    void LateUpdate() override {
        UiQuad quad;
        quad.min = {0, 0};
        quad.max = {12, 12};
        quad.color = {1, 1, 1, 1};
        Renderer::Get().UiList().Add(quad);
    }
};

class QualityLevelRender : public ::testing::Test {
protected:
    void SetUp() override {
        QualitySettings::Reset();
        SdlPlatformOptions options;
        options.width = Width;
        options.height = Height;
        options.offscreen = true;
        std::string error;
        auto platform = SdlPlatform::Create(options, error);
        if (!platform)
            GTEST_SKIP() << "no GL context can be made off-screen, so the renderer is not tested: " << error;
        _app = std::make_unique<Application>(std::move(platform));
        _app->GetWorld().CreateScene("Quality");
    }
    void TearDown() override {
        _app.reset();
        QualitySettings::Reset();
    }

    std::unique_ptr<Application> _app;
};

TEST_F(QualityLevelRender, EveryLevelDrawsTheViewAndOnlyLevelsWithShadowsDarkenTheGround) {
    World& world = _app->GetWorld();
    auto add = [&](const char* name, glm::vec3 position, glm::vec3 scale, glm::vec4 color) -> MeshRenderer& {
        SceneObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetColor(color);
        return renderer;
    };
    add("Ground", {0, -0.1f, 0}, {14, 0.2f, 14}, {0.78f, 0.76f, 0.72f, 1}).SetCastShadows(false);
    add("Red", {0, 0.75f, 0}, {1, 1.5f, 1}, {0.9f, 0.15f, 0.12f, 1});
    SceneObject& sun = world.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 150, 0});
    auto& light = sun.AddComponent<DirectionalLight>();
    SceneObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0.0f, 5.0f, -7.0f});
    cameraObject.GetTransform().LookAt({0.0f, 0.5f, 0.5f});
    Camera& camera = cameraObject.AddComponent<Camera>();
    world.CreateObject("Corner").AddComponent<Corner>();

    // Where the shadow of the box's upper part lands, and open ground beside the box.
    const glm::vec3 direction = light.Direction();
    const glm::vec3 high(0.0f, 1.2f, 0.0f);
    const glm::vec3 shadowPoint = high + direction * (high.y / -direction.y);
    const glm::vec3 openGround(-2.5f, 0.0f, -1.5f);

    const char* keep = std::getenv("BOLTFALL_SCREENSHOT_DIR");
    for (std::int32_t level = QualitySettings::HighestLevel; level >= 0; --level) {
        const std::string what = "quality " + std::to_string(level);
        QualitySettings::Force(level);  // not stored: the test leaves the preferences alone
        for (int frame = 0; frame < 3; ++frame)
            _app->Step(1.0f / 60.0f);
        int width = 0, height = 0;
        std::string error;
        const std::vector<std::uint8_t> image = ReadFramebuffer(width, height, error);
        ASSERT_EQ(width, Width) << what << ": " << error;
        ASSERT_EQ(height, Height) << what;
        auto at = [&](glm::vec2 screen) {
            const int x = std::clamp(static_cast<int>(screen.x), 0, width - 1);
            const int y = std::clamp(height - 1 - static_cast<int>(screen.y), 0, height - 1);
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            return Pixel{image[i], image[i + 1], image[i + 2]};
        };
        if (keep) {
            std::filesystem::create_directories(keep);
            SaveScreenshot(std::filesystem::path(keep) / ("quality-" + std::to_string(level) + ".png"),
                           error);
        }

        const Pixel sky = at({Width / 2.0f, Height - 3.0f});
        EXPECT_GT(sky.b, sky.r + 15) << what << ": blue sky at the top";
        const Pixel box = at(glm::vec2(camera.WorldToScreenPoint({0.0f, 0.9f, -0.5f})));
        EXPECT_GT(box.r, box.g + 60) << what << ": the red box shows";
        const Pixel topRight = at({Width - 2.0f, Height - 3.0f});
        EXPECT_GT(topRight.b, topRight.r + 15)
            << what << ": the scaled scene reaches the window's far corner";
        const Pixel corner = at({3, 3});
        EXPECT_GT(corner.Luminance(), 240) << what << ": the UI draws over the scene";
        const Pixel shaded = at(glm::vec2(camera.WorldToScreenPoint(shadowPoint)));
        const Pixel lit = at(glm::vec2(camera.WorldToScreenPoint(openGround)));
        if (QualitySettings::Current().shadows)
            EXPECT_LT(shaded.Luminance() * 10, lit.Luminance() * 8)
                << what << ": shadow " << shaded.Luminance() << " vs lit ground " << lit.Luminance();
        else
            EXPECT_GT(shaded.Luminance() * 10, lit.Luminance() * 9)
                << what << ": no shadow " << shaded.Luminance() << " vs lit ground " << lit.Luminance();
    }
}

// Prediction: the window is made with one sample per pixel, yet at the full level the slanted
// edges of a tilted box against the sky are smoothed: most rows that cross an edge have a pixel
// between the box's colour and the sky's (the scene is multisampled in the renderer's own target,
// then resolved into the window). Drawn straight into a one-sample window, every pixel would be
// one colour or the other.
TEST_F(QualityLevelRender, TheFullLevelSmoothsSlantedEdgesThoughTheWindowHasOneSample) {
    const auto& platform = static_cast<const SdlPlatform&>(_app->GetPlatform());
    EXPECT_LE(platform.Samples(), 1) << "the window needs no samples of its own";

    World& world = _app->GetWorld();
    SceneObject& box = world.CreateObject("Tilted");
    box.GetTransform().SetLocalScale({2.0f, 2.0f, 0.2f});
    box.GetTransform().SetEulerAngles({0.0f, 0.0f, 30.0f});
    box.AddComponent<MeshRenderer>().SetColor({0.9f, 0.15f, 0.12f, 1});
    SceneObject& cameraObject = world.CreateObject("Camera");
    cameraObject.SetTag(Camera::MainCameraTag);
    cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -6.0f});
    cameraObject.GetTransform().LookAt({0.0f, 0.0f, 0.0f});
    cameraObject.AddComponent<Camera>();

    QualitySettings::Force(QualitySettings::HighestLevel);
    ASSERT_TRUE(QualitySettings::Current().msaa) << "the full level multisamples";
    for (int frame = 0; frame < 3; ++frame)
        _app->Step(1.0f / 60.0f);
    int width = 0, height = 0;
    std::string error;
    const std::vector<std::uint8_t> image = ReadFramebuffer(width, height, error);
    ASSERT_EQ(width, Width) << error;
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return Pixel{image[i], image[i + 1], image[i + 2]};
    };
    auto distance = [](Pixel a, Pixel b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };

    // Rows through the middle third: each runs from sky at the left edge into the box at the centre.
    int crossing = 0, smoothed = 0;
    for (int y = Height / 3; y < Height * 2 / 3; ++y) {
        const Pixel sky = at(1, y), inside = at(Width / 2, y);
        const int apart = distance(sky, inside);
        if (apart < 150)
            continue;  // the row does not run from sky into the box
        ++crossing;
        for (int x = 1; x < Width / 2; ++x) {
            const Pixel p = at(x, y);
            if (distance(p, sky) * 8 > apart && distance(p, inside) * 8 > apart) {
                ++smoothed;
                break;
            }
        }
    }
    ASSERT_GT(crossing, Height / 6) << "the tilted box spans the middle rows";
    EXPECT_GT(smoothed * 4, crossing * 3)
        << smoothed << " of " << crossing << " rows have a blended edge pixel";
}

}  // namespace
}  // namespace Engine::RenderTests
