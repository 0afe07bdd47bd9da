// The undo button and the stars as a player meets them, off-screen with the real renderer: on the
// first drop level a finger unscrews the gate's bolt, taps the HUD's undo button while the ball is
// on its way, and unscrews the same bolt again; the ball lands on the right pad and the win screen
// shows two stars lit of three (a win with one kind of help), which the level map then keeps.
// Set BOLTFALL_SCREENSHOT_DIR to keep the pictures (the HUD after the first unscrew, after the
// undo, and the win screen).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/LevelPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/flow/SceneController.h"
#include "game/progress/LevelStars.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"
#include "game/undo/UndoHistory.h"
#include "testing/GameTestWorld.h"
#include "ui/MapPanel.h"
#include "ui/Panel.h"
#include "ui/UndoButton.h"
#include "ui/WinPanel.h"

namespace {

using Game::Levels::Testing::LevelPlayer;
using Game::Levels::Testing::PickOrder;

/// The off-screen SDL platform, drawing only the frames the test asks for.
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

class UndoScreenshots : public ::testing::Test {
protected:
    void SetUp() override {
        _dataDirectory =
            std::filesystem::temp_directory_path() / ("boltfall-undo-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dataDirectory);
        std::filesystem::create_directories(_dataDirectory);
        Engine::Application::SetDataDirectory(_dataDirectory);
        Game::Testing::ResetGameStatics();
        if (const char* keep = std::getenv("BOLTFALL_SCREENSHOT_DIR"))
            _keep = keep;
    }
    void TearDown() override {
        _app.reset();
        Game::Testing::ResetGameStatics();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
    }
    /// The game from its first scene with the level of `buildIndex` to load; false without GL.
    bool Start(std::int32_t buildIndex, std::string& error) {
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
    void Frame() { _app->Step(1.0f / 60.0f); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    void Tap(glm::vec2 point) {
        Engine::Touch::Get().Simulated().Down(0, point);
        Frame();
        Engine::Touch::Get().Simulated().Up(0);
        Frame();
    }
    void Tap(const Engine::Component& control) {
        Tap(control.Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center());
    }
    /// Draws one frame; keeps it as `name` when pictures are kept.
    void Capture(const std::string& name) {
        _platform->open = true;
        Frame();
        _platform->open = false;
        if (_keep.empty())
            return;
        std::filesystem::create_directories(_keep);
        std::string error;
        EXPECT_TRUE(Engine::SaveScreenshot(_keep / (name + ".png"), error)) << error;
    }
    template <typename T>
    T* Find() {
        return _app->GetWorld().FindFirst<T>(Engine::Include::Inactive);
    }

    GatedPlatform* _platform = nullptr;
    std::unique_ptr<Engine::Application> _app;
    std::int64_t _loadFrame = 0;
    std::filesystem::path _dataDirectory;
    std::filesystem::path _keep;
};

TEST_F(UndoScreenshots, AWinAfterAnUndoShowsTwoStarsAndTheMapKeepsThem) {
    std::string error;
    if (!Start(4, error))
        GTEST_SKIP() << "no GL context can be made off-screen: " << error;
    bool ready = false;
    for (int frame = 0; frame < 600 && !ready; ++frame) {
        Frame();
        const Game::UI::MapPanel* map = Find<Game::UI::MapPanel>();
        ready = frame > 150 && Game::Structures::Structure::Existing() && map && map->PlayLevelButton();
    }
    ASSERT_TRUE(ready) << "the loader brought level 4 in";
    Tap(*Find<Game::UI::MapPanel>()->PlayLevelButton());
    Frames(120);  // the instruction opens after its delay; any finger takes it away
    Tap({_platform->Width() / 2.0f, _platform->Height() * 0.9f});
    Frames(40);

    Game::Undo::UndoHistory* history = Find<Game::Undo::UndoHistory>();
    Game::UI::UndoButton* button = Find<Game::UI::UndoButton>();
    ASSERT_NE(history, nullptr);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->Owner().ActiveInHierarchy()) << "the HUD shows the undo button";
    LevelPlayer player([this] { Frame(); }, PickOrder::ListOrder, _loadFrame);
    auto gate = [&]() -> Game::Structures::Connector* {
        for (Game::Structures::Connector* connector : player.Remaining()) {
            if (connector->Owner().Name() == "GateBolt")
                return connector;
        }
        return nullptr;
    };
    ASSERT_NE(gate(), nullptr) << "level 4 has its gate bolt";
    const std::optional<glm::vec2> grab = player.GrabPoint(*gate());
    ASSERT_TRUE(grab.has_value()) << "the gate bolt can be reached from the play view";

    // The finger's unscrew, then the undo while the ball is on its way.
    player.Drag(*grab);
    ASSERT_EQ(gate(), nullptr) << "the drag unscrewed the gate bolt";
    ASSERT_TRUE(history->CanUndo()) << history->WhyNot();
    Capture("undo-hud-after-unscrew");
    Tap(*button);
    ASSERT_EQ(history->UndoCount(), 1) << "the tap on the undo button took the move back";
    ASSERT_NE(gate(), nullptr) << "the gate bolt holds again";
    Frames(20);
    Capture("undo-hud-after-undo");

    // The same move again, and the win.
    player.Drag(*player.GrabPoint(*gate()));
    const Game::UI::WinPanel* win = Find<Game::UI::WinPanel>();
    ASSERT_NE(win, nullptr);
    for (int frame = 0; frame < 60 * 8 && !win->Owner().ActiveInHierarchy(); ++frame)
        Frame();
    Frames(60);  // the card's opening animation
    Capture("undo-win-two-stars");
    const Game::Progress::LevelStars* stars = Find<Game::Progress::LevelStars>();
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->EarnedStars(), 2) << "a win with an undo earns two stars";
    EXPECT_EQ(win->ShownStars(), 2) << "the win screen lights two stars";
    EXPECT_EQ(stars->BestStars(4), 2) << "the level keeps its best";
}

}  // namespace
