// What a frame of the shipped game costs per render pass, on a 540 x 960 off-screen GL context:
// BM_FrameCost/<screen>/<quality>/<reuse> for the level map (screen 0: the loader brought level 1
// in under the map), level 2 at rest in play (1: play tapped, the instruction tapped away, nothing
// touched after) and level 3's collapse (2: the 2.5 s after a finger unscrewed its last bolt), at
// qualities 0 and 3, with the renderer's reuse on (1: covered, unchanged and unchanged-shadow
// passes skipped) and off (0: every pass drawn every frame, as before the reuse).
//
// Each iteration is one frame stepped at 1/60 s. The renderer waits for the GPU after every pass
// (Renderer::SetFinishPasses), so a pass's milliseconds include the shading that Mesa's llvmpipe
// does on the CPU. Counters, per frame: drawn (share of frames that drew anything), drawCalls,
// triangles, pixels (every pass), and per pass <pass>Px (pixels of its target it drew) and
// <pass>Ms (milliseconds).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "content/LevelPlayer.h"
#include "engine/core/Application.h"
#include "engine/input/Touch.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "game/flow/SceneController.h"
#include "game/structures/Structure.h"
#include "testing/GameTestWorld.h"
#include "ui/MapPanel.h"

namespace {

using Game::Levels::Testing::LevelPlayer;
using Game::Levels::Testing::PickOrder;

enum class Screen { Map = 0, Rest = 1, Collapse = 2 };

constexpr float FrameSeconds = 1.0f / 60.0f;
// Frames measured per screen: enough to cover the collapse's fall and dust.
constexpr int MeasuredFrames = 150;

// The game from its first scene with one level to load, in a data directory of its own.
class FrameCostSession {
public:
    FrameCostSession(std::int32_t level, std::string& error)
        : _previous(Engine::Application::DataDirectory()),
          _directory(std::filesystem::temp_directory_path() /
                     ("boltfall-framecost-" + std::to_string(::getpid()) + "-" + std::to_string(level))) {
        std::filesystem::create_directories(_directory);
        Engine::Application::SetDataDirectory(_directory);
        Game::Flow::SceneController::SetDebugStartLevel(level);
        Engine::SdlPlatformOptions options;
        options.offscreen = true;
        options.vsync = false;
        auto platform = Engine::SdlPlatform::Create(options, error);
        if (!platform)
            return;
        _app = std::make_unique<Engine::Application>(std::move(platform));
        Engine::Renderer::Get();
        _app->GetWorld().GetSystem<Engine::SceneManager>().LoadScene(0);
        _loadFrame = 0;
    }
    ~FrameCostSession() {
        _app.reset();
        Game::Testing::ResetGameStatics();
        Game::Flow::SceneController::SetDebugStartLevel(-1);
        Engine::Application::SetDataDirectory(_previous);
        std::error_code ignored;
        std::filesystem::remove_all(_directory, ignored);
    }
    FrameCostSession(const FrameCostSession&) = delete;
    FrameCostSession& operator=(const FrameCostSession&) = delete;

    bool Ready() const { return _app != nullptr; }
    void Frame() { _app->Step(FrameSeconds); }
    Engine::World& World() { return _app->GetWorld(); }

    // Frames until the level is in under the map and the loader's panel is down.
    bool WaitForMap() {
        for (int frame = 0; frame < 600; ++frame) {
            Frame();
            const auto maps = World().FindAll<Game::UI::MapPanel>();
            if (Game::Structures::Structure::Existing() && !maps.empty() && maps.front()->PlayLevelButton() &&
                frame > 150)
                return true;
        }
        return false;
    }
    void Tap(glm::vec2 point) {
        Engine::Touch::Get().Simulated().Down(0, point);
        Frame();
        Engine::Touch::Get().Simulated().Up(0);
        Frame();
    }
    // Taps play, waits for the instruction, taps it away and lets the view settle.
    void Play() {
        const Engine::Button* play = World().FindAll<Game::UI::MapPanel>().front()->PlayLevelButton();
        Tap(play->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center());
        for (int i = 0; i < 120; ++i)
            Frame();
        Tap({_app->GetPlatform().Width() / 2.0f, 200.0f});
        for (int i = 0; i < 60; ++i)
            Frame();
    }
    // Unscrews every bolt by finger; false when some are out of reach.
    bool UnscrewAll() {
        LevelPlayer player([this] { Frame(); }, PickOrder::ListOrder, _loadFrame);
        return player.UnscrewAll().empty();
    }

private:
    std::filesystem::path _previous;
    std::filesystem::path _directory;
    std::unique_ptr<Engine::Application> _app;
    std::int64_t _loadFrame = 0;
};

void BM_FrameCost(benchmark::State& state) {
    const auto screen = static_cast<Screen>(state.range(0));
    const auto quality = static_cast<std::int32_t>(state.range(1));
    const bool reuse = state.range(2) != 0;
    Engine::QualitySettings::Force(quality);
    std::string error;
    const std::int32_t level = screen == Screen::Map ? 1 : screen == Screen::Rest ? 2 : 3;
    FrameCostSession session(level, error);
    if (!session.Ready()) {
        Engine::QualitySettings::Reset();
        state.SkipWithError(("no off-screen GL context can be made: " + error).c_str());
        return;
    }
    Engine::Renderer& renderer = Engine::Renderer::Get();
    renderer.SetReuse(reuse);
    renderer.SetFinishPasses(true);
    bool ready = session.WaitForMap();
    if (ready && screen != Screen::Map)
        session.Play();
    if (ready && screen == Screen::Collapse)
        ready = session.UnscrewAll();
    if (!ready) {
        Engine::QualitySettings::Reset();
        state.SkipWithError("the level did not come in, or its bolts could not all be reached");
        return;
    }

    const Engine::RenderTotals before = renderer.Totals();
    for (auto _ : state)
        session.Frame();
    const Engine::RenderTotals& after = renderer.Totals();

    const double frames = static_cast<double>(after.frames - before.frames);
    Engine::PassStats all;
    for (std::size_t pass = 0; pass < Engine::RenderPassCount; ++pass) {
        Engine::PassStats sum = after.passes[pass];
        sum.drawCalls -= before.passes[pass].drawCalls;
        sum.triangles -= before.passes[pass].triangles;
        sum.pixels -= before.passes[pass].pixels;
        sum.cpuMilliseconds -= before.passes[pass].cpuMilliseconds;
        all += sum;
        const std::string name = Engine::RenderPassName(static_cast<Engine::RenderPass>(pass));
        state.counters[name + "Px"] = static_cast<double>(sum.pixels) / frames;
        state.counters[name + "Ms"] = sum.cpuMilliseconds / frames;
    }
    state.counters["drawn"] = static_cast<double>(after.framesDrawn - before.framesDrawn) / frames;
    state.counters["drawCalls"] = static_cast<double>(all.drawCalls) / frames;
    state.counters["triangles"] = static_cast<double>(all.triangles) / frames;
    state.counters["pixels"] = static_cast<double>(all.pixels) / frames;
    state.counters["passMs"] = all.cpuMilliseconds / frames;
    Engine::QualitySettings::Reset();
}
BENCHMARK(BM_FrameCost)
    ->ArgNames({"screen", "quality", "reuse"})
    ->ArgsProduct({{0, 1, 2}, {0, 3}, {0, 1}})
    ->Iterations(MeasuredFrames)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
