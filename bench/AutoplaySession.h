#pragma once

// The game started at one level as the app starts it, with the autoplayer beside the loader, for
// the benchmarks that measure a level as the autoplayer plays it (AutoplayBench, PhysicsBench).

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "autoplay/Autoplayer.h"
#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/TimeHistogram.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameController.h"
#include "game/flow/SceneController.h"

namespace Bench {

inline constexpr float FrameSeconds = 1.0f / 60.0f;
/// Frames a session may take to finish what it measures before it gives up.
inline constexpr int FrameLimit = 60 * 120;

/// A new empty directory under the system's temporary one, named after `kind` and this process.
inline std::filesystem::path FreshDirectory(const char* kind) {
    static std::atomic<int> count{0};
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() /
        ("boltfall-" + std::string(kind) + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(count.fetch_add(1)));
    std::filesystem::create_directories(directory);
    return directory;
}

/// The game started at build index `level` on `platform`, with the autoplayer beside the loader and
/// the welds made as `welds` (the content's setting when empty), in a fresh data directory that
/// goes away with the session.
class AutoplaySession {
public:
    AutoplaySession(std::unique_ptr<Engine::Platform> platform, std::int32_t level,
                    std::optional<Engine::WeldMode> welds = std::nullopt)
        : _previousDataDirectory(Engine::Application::DataDirectory()),
          _dataDirectory(FreshDirectory("autoplay")) {
        Engine::Application::SetDataDirectory(_dataDirectory);
        Game::Flow::SceneController::SetDebugStartLevel(level);
        _app = std::make_unique<Engine::Application>(std::move(platform));
        if (_app->GetPlatform().HasGraphics())
            Engine::Renderer::Get();
        Engine::World& world = _app->GetWorld();
        if (welds)
            world.GetSystem<Engine::PhysicsWorld>().SetWelds(*welds);
        world.GetSystem<Engine::SceneManager>().LoadScene(0);
        autoplayer = &world.CreateObject("Autoplayer", nullptr, &world.PersistentScene())
                          .AddComponent<Game::Autoplay::Autoplayer>();
    }
    ~AutoplaySession() {
        _app.reset();
        CoreTemplate::Scripts::ServiceLocator::Reset();
        Game::Flow::SceneController::SetDebugStartLevel(-1);
        Engine::Application::SetDataDirectory(_previousDataDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
    }
    AutoplaySession(const AutoplaySession&) = delete;
    AutoplaySession& operator=(const AutoplaySession&) = delete;

    void Step() { _app->Step(FrameSeconds); }
    Engine::World& World() { return _app->GetWorld(); }

    Game::Autoplay::Autoplayer* autoplayer = nullptr;

private:
    std::filesystem::path _previousDataDirectory;
    std::filesystem::path _dataDirectory;
    std::unique_ptr<Engine::Application> _app;
};

/// Whether the game is in play (between the tap on play and the level's end).
inline bool Playing() {
    const Game::Flow::GameController* controller = Game::Flow::GameController::Existing();
    const auto state = controller ? controller->GameState() : CoreTemplate::Scripts::GameStateEventType::Menu;
    return state == CoreTemplate::Scripts::GameStateEventType::GameplayDefault ||
           state == CoreTemplate::Scripts::GameStateEventType::GameplaySpecial;
}

/// What one autoplayed level measured over its frames in play.
struct PlayedLevel {
    Engine::TimeHistogram frames;
    double totalMilliseconds = 0.0;
    bool finished = false;  // the autoplayer reached the level's end within FrameLimit frames
};

/// Plays the session's level to its end; `stepMilliseconds(session)` steps one frame and returns
/// what it measured of it, counted for the frames that began in play.
template <typename StepMilliseconds>
PlayedLevel PlayToTheEnd(AutoplaySession& session, StepMilliseconds&& stepMilliseconds) {
    PlayedLevel played;
    for (int frame = 0; frame < FrameLimit && session.autoplayer->Results().empty(); ++frame) {
        const bool playing = Playing();
        const double milliseconds = stepMilliseconds(session);
        if (playing) {
            played.frames.Add(milliseconds);
            played.totalMilliseconds += milliseconds;
        }
    }
    played.finished = !session.autoplayer->Results().empty();
    return played;
}

}  // namespace Bench
