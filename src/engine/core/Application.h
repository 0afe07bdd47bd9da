#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace Engine {

/// The running game: one world, a platform backend and the frame loop.
class Application {
public:
    explicit Application(std::unique_ptr<Platform> platform = std::make_unique<HeadlessPlatform>());
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application& Current();
    static bool HasCurrent();

    World& GetWorld() { return *_world; }
    Platform& GetPlatform() { return *_platform; }

    /// One frame of `dt` real seconds; deterministic for the same inputs.
    void Step(float dt);
    /// Polls events and steps with `dt` until the platform asks to quit or `frames` ran (-1: no limit).
    /// Returns the number of frames run.
    std::int64_t Run(std::int64_t frames, float dt);
    /// Asks the loop of Run to end after the current frame.
    void Quit() { _quit = true; }
    /// Whether Quit was asked for.
    bool QuitRequested() const { return _quit; }

    /// Display refreshes each present waits for; 0 turns vertical sync off. The platform applies
    /// it when it can; without it the loop holds frames to the target frame rate instead.
    void SetVSyncCount(int count);
    int VSyncCount() const { return _vSyncCount; }
    /// Frames per second the loop holds a shown window to when vertical sync does not pace it
    /// (default 60; 0 or less means the default).
    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const { return _targetFrameRate; }
    /// Whether presenting waits for the display (the platform accepted the vsync count).
    bool VSyncPaces() const { return _vSyncPaces; }

    /// The project's version from the build, e.g. "0.1.0".
    static std::string Version();

    /// Where preferences, the save file and analytics live. Set before any of them is used.
    static const std::filesystem::path& DataDirectory();
    static void SetDataDirectory(std::filesystem::path directory);
    /// $BOLTFALL_DATA_DIR, else $XDG_DATA_HOME/boltfall, else ~/.local/share/boltfall.
    static std::filesystem::path DefaultDataDirectory();
    /// The folder that holds build.json, settings.json, scenes/ and prefabs/.
    static const std::filesystem::path& ContentDirectory();
    static void SetContentDirectory(std::filesystem::path directory);

    /// Called when the application shuts down cleanly (flush preferences and the like).
    Event<> OnQuit;

private:
    std::unique_ptr<Platform> _platform;
    std::unique_ptr<World> _world;
    Application* _previous = nullptr;
    bool _quit = false;
    int _vSyncCount = 1;
    int _targetFrameRate = DefaultTargetFrameRate;
    bool _vSyncPaces = false;

public:
    /// Frame rate a shown window is held to when nothing else paces it.
    static constexpr int DefaultTargetFrameRate = 60;
};

}  // namespace Engine
