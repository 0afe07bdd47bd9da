// The shipped game from its first scene, off-screen at the portrait size of a phone, with the
// real renderer: the loader brings in a level, a finger taps the map's play button and dismisses
// the instruction, and then plays the level. The ground reaches both edges of the play view (no
// empty background at the sides), also after an orbit; the structure rises in the middle of the
// view; and once every bolt is unscrewed its wood no longer shows in the upper part of the view.
// Set BOLTFALL_SCREENSHOT_DIR to keep the pictures (play view, orbit, collapse, win) of each level.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/LevelPlayer.h"
#include "core/ServiceLocator.h"
#include "core/events/BusRecorder.h"
#include "core/events/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/flow/SceneController.h"
#include "game/interaction/CameraController.h"
#include "game/structures/Structure.h"
#include "testing/GameTestWorld.h"
#include "ui/MapPanel.h"

namespace {

using Game::Levels::Testing::LevelPlayer;
using Game::Levels::Testing::PickOrder;

/// The off-screen SDL platform, drawing only the frames a test asks for: playing a level through
/// costs no rendering, and the pictures show the frames that matter.
class GatedPlatform : public Engine::Platform {
public:
    explicit GatedPlatform(std::unique_ptr<Engine::SdlPlatform> sdl) : _sdl(std::move(sdl)) {}
    bool PollEvents() override { return _sdl->PollEvents(); }
    void Present() override { _sdl->Present(); }
    bool ShouldRender() const override { return open && _sdl->ShouldRender(); }
    int Width() const override { return _sdl->Width(); }
    int Height() const override { return _sdl->Height(); }
    bool HasGraphics() const override { return _sdl->HasGraphics(); }

    bool open = false;

private:
    std::unique_ptr<Engine::SdlPlatform> _sdl;
};

struct Pixel {
    int r, g, b;
};

/// The wood and crate colours of the structures (sky, grass, stone and bolts are cooler or greyer).
bool IsWood(Pixel p) {
    return p.r > p.g + 25 && p.r > p.b + 50;
}
bool IsGrass(Pixel p) {
    return p.g > p.r + 10 && p.g > p.b + 10;
}

class LevelScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        _dataDirectory =
            std::filesystem::temp_directory_path() / ("boltfall-levels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dataDirectory);
        Engine::Application::SetDataDirectory(_dataDirectory);
        if (const char* keep = std::getenv("BOLTFALL_SCREENSHOT_DIR"))
            _keep = keep;
    }
    void TearDown() override {
        _app.reset();
        Game::Testing::ResetGameStatics();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
    }

    /// A fresh game started from the first scene with the level of `buildIndex` to load; false
    /// when no GL context can be made.
    bool Start(std::int32_t buildIndex, std::string& error) {
        _app.reset();
        Game::Testing::ResetGameStatics();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
        std::filesystem::create_directories(_dataDirectory);
        Game::Flow::SceneController::SetDebugStartLevel(buildIndex);
        Engine::SdlPlatformOptions options;
        options.offscreen = true;
        options.vsync = false;
        auto sdl = Engine::SdlPlatform::Create(options, error);
        if (!sdl)
            return false;
        auto gated = std::make_unique<GatedPlatform>(std::move(sdl));
        _platform = gated.get();
        _app = std::make_unique<Engine::Application>(std::move(gated));
        Engine::Renderer::Get();
        _app->GetWorld().GetSystem<Engine::SceneManager>().LoadScene(0);
        _loadFrame = Engine::Time::FrameCount();
        return true;
    }
    /// Frames until the level's structure is in and the loader's panel is down (a load takes
    /// about two seconds); false if that never happens.
    bool WaitForLevel() {
        for (int frame = 0; frame < 600; ++frame) {
            Frame();
            const auto maps = _app->GetWorld().FindAll<Game::UI::MapPanel>();
            if (Game::Structures::Structure::Existing() && !maps.empty() && maps.front()->PlayLevelButton() &&
                frame > 150)
                return true;
        }
        return false;
    }
    /// A finger taps `point` (pixels from the bottom-left corner) and lets go in the next frame.
    void Tap(glm::vec2 point) {
        Engine::Touch::Get().Simulated().Down(0, point);
        Frame();
        Engine::Touch::Get().Simulated().Up(0);
        Frame();
    }
    /// Taps the map's play button, waits for the instruction and taps it away, like a player.
    void PressPlay(const std::string& level) {
        const Engine::Button* play =
            _app->GetWorld().FindAll<Game::UI::MapPanel>().front()->PlayLevelButton();
        Tap(play->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center());
        for (int i = 0; i < 120; ++i)
            Frame();  // the instruction opens after its delay
        Capture(level + "-instruction");
        Tap({_platform->Width() / 2.0f, 200.0f});
        for (int i = 0; i < 40; ++i)
            Frame();
    }
    void Frame() { _app->Step(1.0f / 60.0f); }

    /// Draws one frame and reads it back; saves it as `name` when pictures are kept.
    void Capture(const std::string& name) {
        _platform->open = true;
        Frame();
        _platform->open = false;
        std::string error;
        _image = Engine::ReadFramebuffer(_width, _height, error);
        ASSERT_FALSE(_image.empty()) << error;
        if (!_keep.empty()) {
            std::filesystem::create_directories(_keep);
            Engine::SaveScreenshot(_keep / (name + ".png"), error);
        }
    }
    /// Pixel at `x, y` from the bottom-left corner.
    Pixel At(int x, int y) const {
        const std::size_t index = (static_cast<std::size_t>(_height - 1 - y) * _width + x) * 4;
        return {_image[index], _image[index + 1], _image[index + 2]};
    }
    /// Wood pixels above `fromHeight` (a share of the image height), sampled every 4 pixels.
    int WoodAbove(float fromHeight) const {
        int count = 0;
        for (int y = static_cast<int>(fromHeight * _height); y < _height; y += 4) {
            for (int x = 0; x < _width; x += 4)
                count += IsWood(At(x, y)) ? 1 : 0;
        }
        return count;
    }
    /// The rows along both side edges, from the bottom up to `toHeight`, that are not grass.
    std::string BareEdges(float toHeight) const {
        std::string bare;
        for (int y = 4; y < static_cast<int>(toHeight * _height); y += 16) {
            for (int x : {1, _width - 2}) {
                if (!IsGrass(At(x, y)) && !IsWood(At(x, y)))
                    bare += "(" + std::to_string(x) + ", " + std::to_string(y) + ") ";
            }
        }
        return bare;
    }

    GatedPlatform* _platform = nullptr;
    std::unique_ptr<Engine::Application> _app;
    std::int64_t _loadFrame = 0;
    std::filesystem::path _dataDirectory;
    std::filesystem::path _keep;
    std::vector<std::uint8_t> _image;
    int _width = 0;
    int _height = 0;
};

// The grass reaches up to this share of the view's height at both edges: the horizon lies above.
constexpr float GrassUpTo = 0.6f;
// The upper part of the view, where a standing structure shows and a fallen one does not.
constexpr float UpperPart = 0.55f;
// Share of the wood seen there at the start that may still show after the collapse.
constexpr float WoodLeft = 0.1f;

TEST_F(LevelScreenshots, GroundFillsThePlayViewAndTheCollapseClearsItsUpperPart) {
    const char* levels[] = {"level-1", "level-2", "level-3"};
    for (std::int32_t index = 1; index <= 3; ++index) {
        const std::string level = levels[index - 1];
        SCOPED_TRACE(level);
        std::string error;
        if (!Start(index, error))
            GTEST_SKIP() << "no GL context can be made off-screen: " << error;
        ASSERT_TRUE(WaitForLevel()) << "the loader brought the level in";
        Capture(level + "-map");
        PressPlay(level);
        Capture(level + "-start");
        EXPECT_EQ(BareEdges(GrassUpTo), "") << "the sides of the play view show no ground at these pixels";
        // A view that looks down more steeply than half its field of view (level 3 looks down on its
        // shelves) has the horizon above the top of the screen: no sky to see there.
        Game::Interaction::CameraController& view = Game::Interaction::CameraController::I();
        const float pitch = view.pitch->LocalEulerAngles().x;
        const float halfView = 0.5f * Engine::Camera::Main()->FieldOfView();
        if (pitch < halfView) {
            const Pixel sky = At(_width / 2, _height - 3);
            EXPECT_GT(sky.b, sky.r) << "sky at the top of the view";
        }
        const int woodAtStart = WoodAbove(UpperPart);
        EXPECT_GT(woodAtStart, 400) << "the structure rises into the upper part of the view";

        Game::Interaction::CameraController& rig = Game::Interaction::CameraController::I();
        const glm::quat playYaw = rig.yaw->LocalRotation();
        const glm::quat playPitch = rig.pitch->LocalRotation();
        LevelPlayer player([this] { Frame(); }, PickOrder::ListOrder, _loadFrame);
        ASSERT_TRUE(player.Orbit()) << "a free spot to swipe on";
        Capture(level + "-orbit");
        EXPECT_EQ(BareEdges(GrassUpTo), "") << "after an orbit the sides still show ground";

        const std::vector<std::string> left = player.UnscrewAll();
        ASSERT_TRUE(left.empty()) << left.size() << " connectors out of reach";
        player.Wait(0.9f);  // the last bolt's parts on their way down, the dust of the first landings
        Capture(level + "-falling");
        player.Wait(1.6f);  // the last pieces land; the win screen opens 3.8 s after the last bolt
        // Back to the play view, wherever the orbits left it, to see what still stands there.
        rig.yaw->SetLocalRotation(playYaw);
        rig.pitch->SetLocalRotation(playPitch);
        Capture(level + "-collapsed");
        EXPECT_LE(WoodAbove(UpperPart), static_cast<int>(WoodLeft * static_cast<float>(woodAtStart)))
            << "wood still stands in the upper part of the view (" << woodAtStart << " samples at the start)";
        player.Wait(4.0f);
        Capture(level + "-won");
    }
}

}  // namespace
