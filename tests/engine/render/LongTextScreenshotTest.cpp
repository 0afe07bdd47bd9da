// Long texts drawn by the real renderer off-screen: they wrap inside their panel and stay in it, and
// a text too large for any texture is split or refused with a log line, never leaving a GL error
// behind for the next screenshot to trip on.

#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"

namespace Engine::RenderTests {
namespace {

constexpr int Width = 540;
constexpr int Height = 960;
// Letters brighter than this (0-255, every channel) are text; the backdrop and panel are dark.
constexpr int TextBrightness = 150;
// Pixels of anti-aliasing allowed around the panel's edge.
constexpr float EdgeMargin = 1.0f;

class LongTextScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::ResetOverrides();
        SdlPlatformOptions options;
        options.width = Width;
        options.height = Height;
        options.offscreen = true;
        options.vsync = false;
        std::string error;
        auto platform = SdlPlatform::Create(options, error);
        if (!platform)
            GTEST_SKIP() << "no GL context can be made off-screen, so the renderer is not tested: " << error;
        _app = std::make_unique<Application>(std::move(platform));
        Renderer::Get();  // the UI hands its list only to a renderer that exists
        World& world = _app->GetWorld();
        world.CreateScene("LongText");
        SceneObject& camera = world.CreateObject("Camera");
        camera.SetTag(Camera::MainCameraTag);
        camera.AddComponent<Camera>();
        _canvas = &world.CreateObject("Canvas");
        _canvas->AddComponent<Canvas>();
        _canvas->AddComponent<UiRect>();
        // A black backdrop over the whole screen, so any letter outside the panel shows.
        Element("Backdrop", {540, 960}, {1080, 1920}).AddComponent<Image>().SetColor({0, 0, 0, 1});
        SceneObject& panel = Element("Panel", {540, 1500}, {960, 300});
        panel.AddComponent<Image>().SetColor({0.12f, 0.16f, 0.23f, 1});
        SceneObject& text = _app->GetWorld().CreateObject("Text", &panel.GetTransform());
        UiRect& fill = text.AddComponent<UiRect>();
        fill.SetAnchorMin({0, 0});
        fill.SetAnchorMax({1, 1});
        fill.SetSizeDelta({0, 0});
        _label = &text.AddComponent<RichTextLabel>();
        _label->SetFontSize(48);
        _panel = panel.GetComponent<UiRect>();
    }
    void TearDown() override {
        _app.reset();
        Screen::ResetOverrides();
    }

    // A UI element of the canvas with its centre and size in canvas units (1080 x 1920).
    SceneObject& Element(const std::string& name, glm::vec2 center, glm::vec2 size) {
        SceneObject& object = _app->GetWorld().CreateObject(name, &_canvas->GetTransform());
        UiRect& rect = object.AddComponent<UiRect>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetAnchoredPosition(center);
        rect.SetSizeDelta(size);
        return object;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            _app->Step(1.0f / 60.0f);
    }
    // Bright pixels inside and outside the panel's screen rectangle.
    struct Letters {
        int inside = 0;
        int outside = 0;
    };
    Letters Count(const std::vector<std::uint8_t>& image) const {
        const UiBox box = _panel->ScreenRect();
        Letters letters;
        for (int row = 0; row < Height; ++row) {
            const float y = static_cast<float>(Height - 1 - row) + 0.5f;
            for (int x = 0; x < Width; ++x) {
                const std::size_t i = (static_cast<std::size_t>(row) * Width + x) * 4;
                if (image[i] < TextBrightness || image[i + 1] < TextBrightness ||
                    image[i + 2] < TextBrightness)
                    continue;
                const float px = static_cast<float>(x) + 0.5f;
                const bool in = px >= box.min.x - EdgeMargin && px <= box.max.x + EdgeMargin &&
                                y >= box.min.y - EdgeMargin && y <= box.max.y + EdgeMargin;
                ++(in ? letters.inside : letters.outside);
            }
        }
        return letters;
    }

    std::unique_ptr<Application> _app;
    SceneObject* _canvas = nullptr;
    UiRect* _panel = nullptr;
    RichTextLabel* _label = nullptr;
};

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Prediction: each text fills its panel with letters and puts none outside it (before, a long
// word ran off both sides, a long sentence over the panels above and below, and 700 wide letters
// needed a texture wider than the driver's largest, whose GL error failed the screenshot); the
// frame ends with no GL error and the screenshot after it reads.
TEST_F(LongTextScreenshot, LongTextsWrapInsideTheirPanelAndLeaveNoGlError) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"700 wide letters, no space", std::string(700, 'W')},
        {"a long sentence", Repeat("Unscrew every bolt before the tower falls. ", 20)},
        {"700 letters of two bytes", Repeat("\u00c9", 700)},
        {"coloured runs", Repeat("<color=#FFD24A>bolt</color>nut", 120)},
    };
    LogCapture logs;
    for (const auto& test : cases) {
        _label->SetText(test.text);
        Frames(3);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR))
            << test.what << ": the frame left a GL error";
        int width = 0, height = 0;
        std::string error;
        const std::vector<std::uint8_t> image = ReadFramebuffer(width, height, error);
        ASSERT_FALSE(image.empty()) << test.what << ": the screenshot failed: " << error;
        ASSERT_EQ(width, Width);
        const Letters letters = Count(image);
        EXPECT_GT(letters.inside, 2000) << test.what << ": the panel shows too little text";
        EXPECT_EQ(letters.outside, 0) << test.what << ": letters outside the panel";
    }
    EXPECT_FALSE(logs.Contains(LogLevel::Error, "Text:")) << "a text in a panel is never refused";
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("boltfall-long-text-" + std::to_string(::getpid()) + ".png");
    std::string error;
    EXPECT_TRUE(SaveScreenshot(file, error)) << "the next screenshot: " << error;
    if (const char* keep = std::getenv("BOLTFALL_KEEP_SCREENSHOT"); keep && *keep)
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(file);
}

// Prediction: a line wider than the driver's largest texture is split into lines that fit (a label
// as wide as four such textures draws without a GL error and without a refusal), and a text asked
// of the cache whole is refused with one log line, once, leaving no GL error; shorter texts still
// get their textures.
TEST_F(LongTextScreenshot, ATextBeyondTheLargestTextureIsSplitOrRefusedWithALogLine) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    ASSERT_GT(limit, 0);
    LogCapture logs;

    // The canvas draws at half scale, so the label is two textures wide on screen; 96 px letters.
    const float wide = 4.0f * static_cast<float>(limit);
    SceneObject& banner = Element("Banner", {540, 400}, {wide, 400});
    RichTextLabel& label = banner.AddComponent<RichTextLabel>();
    label.SetFontSize(192);
    label.SetText(std::string(static_cast<std::size_t>(limit) / 20, 'W'));
    Frames(3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a label wider than a texture";
    EXPECT_FALSE(logs.Contains(LogLevel::Error, "Text:")) << "the wide label's lines are split, not refused";
    int width = 0, height = 0;
    std::string error;
    EXPECT_FALSE(ReadFramebuffer(width, height, error).empty()) << "the screenshot after: " << error;

    TextCache cache(Renderer::FontPath());
    const std::string tooWide(static_cast<std::size_t>(limit) / 10, 'W');  // about 2.4 textures at 48 px
    EXPECT_EQ(cache.Get(tooWide, 48), nullptr);
    EXPECT_EQ(cache.Get(tooWide, 48), nullptr);
    std::size_t refusals = 0;
    for (const LogEntry& entry : logs.Entries()) {
        if (entry.level == LogLevel::Error &&
            entry.message.find("is not drawn: it needs a") != std::string::npos) {
            ++refusals;
            EXPECT_NE(entry.message.find("larger than the driver's " + std::to_string(limit)),
                      std::string::npos)
                << entry.message;
        }
    }
    EXPECT_EQ(refusals, 1u) << "the refusal is logged once";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "a refused text leaves no GL error";
    const TextCache::Texture* fits = cache.Get("Bolt", 48);
    ASSERT_NE(fits, nullptr) << "a short text still gets its texture";
    EXPECT_GT(fits->width, 0);
    EXPECT_LE(fits->width, limit);
}

}  // namespace
}  // namespace Engine::RenderTests
