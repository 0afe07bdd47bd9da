#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Event.h"
#include "engine/core/TimeHistogram.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace Engine {

/// Where the frame loop reads the time and waits. The steady clock by default; tests put in a
/// clock they move by hand, so that pacing and the frame figures can be checked without waiting.
class FrameClock {
public:
    virtual ~FrameClock() = default;
    /// Seconds since some fixed start; never decreases.
    virtual double Now() = 0;
    /// Returns once Now() has reached `seconds`.
    virtual void SleepUntil(double seconds) = 0;
};

/// How one call of Application::Run steps the world and what it leaves behind.
struct RunSettings {
    /// Frames to run; negative: until Quit() or the window closes.
    std::int64_t frames = -1;
    /// Seconds each frame advances. Positive: exactly this every frame, so a run replays the
    /// same (scripts, tests, screenshots, the autoplayer). 0: the real time since the previous
    /// frame, kept within MinimumRealDelta..MaximumRealDelta.
    float fixedDelta = 0.0f;
    /// When set, the last frame (the frame count's last, or the one that asked to quit) is saved
    /// here as a PNG after it is drawn (needs GL).
    std::filesystem::path screenshot;
    /// When set, Report() is written here as JSON when the run ends ("-": standard output).
    std::string report;
};

/// What the frames of the last run cost and covered.
struct RunFigures {
    /// Frames stepped.
    std::int64_t frames = 0;
    /// Game seconds the frames advanced (real seconds × time scale).
    double simulatedSeconds = 0.0;
    /// Milliseconds of the clock each Step took (input, simulation, update, render submission;
    /// not the present or the wait for the next frame).
    TimeHistogram stepMilliseconds;
};

/// The running game: one world, a platform backend and the frame loop.
///
/// A frame of Run: platform events → Step (the world's frame) → the screenshot of the last frame
/// → present (only when the frame drew something new) → the wait that holds a shown window to the target
/// frame rate when vertical sync does not pace the presents. Vertical sync counts as pacing while presents
/// take at least half a display refresh; a display that accepts the setting but returns at once (virtual
/// displays, some drivers) is found within VSyncProbeFrames frames and held by the wait instead.
class Application {
public:
    /// Frame rate a shown window is held to when nothing else paces it.
    static constexpr int DefaultTargetFrameRate = 60;
    /// Real-time frames advance at least this much (seconds).
    static constexpr float MinimumRealDelta = 0.001f;
    /// Real-time frames advance at most this much (seconds): a long stall (a breakpoint, a window
    /// drag) does not become one huge step.
    static constexpr float MaximumRealDelta = 0.1f;
    /// Presented frames over which vertical sync is checked for really pacing the loop.
    static constexpr int VSyncProbeFrames = 30;
    /// Refresh rate assumed when the platform does not know its display's, hertz.
    static constexpr int AssumedRefreshRate = 60;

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
    /// Runs frames as `settings` say until they are done, Quit() is asked for, the platform closes
    /// or the process is interrupted (SIGINT, SIGTERM: the frame under way is the last). False
    /// with `error` set when the screenshot or the report cannot be written.
    bool Run(const RunSettings& settings, std::string& error);
    /// Run in three parts, for a loop that someone else drives (the browser calls a frame function
    /// and has no blocking loop): BeginRun once, RunFrame while it returns true (false: the run is
    /// over, nothing was stepped), then EndRun for the report and the outcome, as Run returns it.
    void BeginRun(const RunSettings& settings);
    bool RunFrame();
    bool EndRun(std::string& error);
    /// Asks the loop of Run to end after the current frame.
    void Quit() { _quit = true; }
    /// Whether Quit was asked for.
    bool QuitRequested() const { return _quit; }

    /// Whether the frame just stepped drew something new and so needs presenting: false when the
    /// renderer found nothing changed since the last drawn frame (the window still shows it). Both
    /// the desktop loop (Run) and a browser's animation-frame loop ask this after Step.
    bool FrameNeedsPresent() const;

    /// The figures of the current or last run.
    const RunFigures& Figures() const { return _figures; }
    /// The run's summary: frames, simulated seconds, median and maximum step milliseconds, scene
    /// objects, rigid bodies and joints, the resident and peak resident memory (kilobytes, where
    /// the system tells), and every figure contributed through RunReport.
    nlohmann::json Report() const;

    /// Display refreshes each present waits for; 0 turns vertical sync off. The platform applies
    /// it when it can; without it the loop holds frames to the target frame rate instead.
    void SetVSyncCount(int count);
    int VSyncCount() const { return _vSyncCount; }
    /// Frames per second the loop holds a shown window to when vertical sync does not pace it
    /// (default 60; 0 or less means the default).
    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const { return _targetFrameRate; }
    /// Whether presenting is taken to wait for the display (the platform accepted the vsync count
    /// and the presents measured so far are not faster than the display).
    bool VSyncPaces() const { return _vSyncPaces; }
    /// Replaces the clock the loop measures and waits with (nullptr: the steady clock).
    void SetFrameClock(std::unique_ptr<FrameClock> clock);

    /// The project's version from the build, e.g. "0.1.0".
    static std::string Version();

    /// Where preferences, the save file and analytics live. Set before any of them is used.
    static const std::filesystem::path& DataDirectory();
    static void SetDataDirectory(std::filesystem::path directory);
    /// $BOLTFALL_DATA_DIR, else $XDG_DATA_HOME/boltfall, else ~/.local/share/boltfall.
    static std::filesystem::path DefaultDataDirectory();
    /// The folder that holds build.json, settings.json, scenes/ and prefabs/: Engine::ContentRoot().
    static const std::filesystem::path& ContentDirectory();
    static void SetContentDirectory(std::filesystem::path directory);

    /// Called when the application shuts down cleanly (flush preferences and the like).
    Event<> OnQuit;

private:
    // After a frame: checks that vertical sync paces, and waits for the next frame's turn when it
    // does not or when nothing was presented (input and sound keep the full frame rate while a
    // still screen presents nothing).
    void PaceFrame(double frameBegin, bool presented);

    std::unique_ptr<Platform> _platform;
    std::unique_ptr<World> _world;
    std::unique_ptr<FrameClock> _clock;
    Application* _previous = nullptr;
    bool _quit = false;
    int _vSyncCount = 1;
    int _targetFrameRate = DefaultTargetFrameRate;
    bool _vSyncPaces = false;
    // The vertical sync check: presents seen and when the first of them began.
    int _probeFrames = 0;
    double _probeStart = 0.0;
    // When the next frame may begin in a held loop (seconds of the clock).
    double _nextFrameDue = 0.0;
    RunFigures _figures;
    // The run under way: its settings, whether it failed and why, and when its previous frame began.
    RunSettings _run;
    bool _runOk = true;
    std::string _runError;
    double _previousBegin = 0.0;
};

}  // namespace Engine
