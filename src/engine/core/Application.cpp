#include "engine/core/Application.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/ContentRoot.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/core/WorldContext.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace Engine {
namespace {
// The application and the data directory of the world running now: an isolated world has neither
// the game's application (so it draws nothing) nor its data directory (so it saves nothing there).
struct ApplicationSlot {
    Application* application = nullptr;
};
struct DataDirectorySlot {
    std::filesystem::path directory;
};
Application*& CurrentApplication() {
    return WorldLocal<ApplicationSlot>::Get().application;
}
std::filesystem::path& CurrentDataDirectory() {
    return WorldLocal<DataDirectorySlot>::Get().directory;
}

// Counts from its own construction, so readings of two clocks cannot be compared.
class SteadyFrameClock : public FrameClock {
public:
    double Now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }
    void SleepUntil(double seconds) override {
        // The steady clock counts in whole ticks, so the fractional seconds need an explicit cast
        // before they can be added to its start point.
        std::this_thread::sleep_until(_start +
                                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(seconds)));
    }

private:
    std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
};

bool WriteReportFile(const std::string& target, const nlohmann::json& report, std::string& error) {
    const std::string text = report.dump(2) + "\n";
    if (target == "-") {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::ofstream out(target);
    out << text;
    // Closing flushes the buffer, so the check after it catches a failed open, a failed write and
    // a full disk alike.
    out.close();
    if (!out) {
        error = "cannot write the report to " + target;
        return false;
    }
    return true;
}

// The type the language lets a signal handler write safely; the handler sets it and the loop acts
// on it.
volatile std::sig_atomic_t g_interrupted = 0;

// A first interrupt ends the run after the current frame, so its screenshot and report are still
// written; a second one, should that frame never end, ends the process as usual.
void OnInterrupt(int signal) {
    if (g_interrupted) {
        // The default action has to be back before raising, or the signal would only enter this
        // handler again.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    g_interrupted = 1;
}

// Holds SIGINT and SIGTERM for the length of Run, in place of any handler that was there: SDL's
// turns them into a quit event that only a window's event loop reads, and a headless run (whose
// haptics and audio start SDL) has none.
class InterruptGuard {
public:
    InterruptGuard() {
        // Cleared so that an interrupt from an earlier run does not end this one after its first
        // frame.
        g_interrupted = 0;
        _previousInt = std::signal(SIGINT, OnInterrupt);
        _previousTerm = std::signal(SIGTERM, OnInterrupt);
    }
    ~InterruptGuard() {
        // SIG_ERR means the handler was never installed, so there is nothing to put back.
        if (_previousInt != SIG_ERR)
            std::signal(SIGINT, _previousInt);
        if (_previousTerm != SIG_ERR)
            std::signal(SIGTERM, _previousTerm);
        g_interrupted = 0;
    }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*_previousInt)(int);
    void (*_previousTerm)(int);
};
}  // namespace

Application::Application(std::unique_ptr<Platform> platform)
    : _platform(std::move(platform)),
      _world(std::make_unique<World>()),
      _clock(std::make_unique<SteadyFrameClock>()),
      _previous(CurrentApplication()),
      _vSyncPaces(_platform->VSyncPaces()) {
    CurrentApplication() = this;
}

Application::~Application() {
    OnQuit.Invoke();
    _world.reset();
    if (CurrentApplication() == this)
        CurrentApplication() = _previous;
}

Application& Application::Current() {
    ENGINE_ASSERT(CurrentApplication(), "no Application exists");
    return *CurrentApplication();
}

bool Application::HasCurrent() {
    return CurrentApplication() != nullptr;
}

void Application::Step(float dt) {
    _world->Step(dt);
}

bool Application::Run(const RunSettings& settings, std::string& error) {
    const InterruptGuard interrupts;
    BeginRun(settings);
    while (RunFrame()) {
    }
    return EndRun(error);
}

void Application::BeginRun(const RunSettings& settings) {
    _run = settings;
    _runOk = true;
    _runError.clear();
    _figures = RunFigures();
    _probeFrames = 0;
    _previousBegin = _clock->Now();
    _nextFrameDue = _previousBegin;
}

bool Application::RunFrame() {
    if (!_runOk || _quit || (_run.frames >= 0 && _figures.frames >= _run.frames))
        return false;
    if (!_platform->PollEvents())
        return false;
    if (_platform->Paused()) {
        // No step and no frame while the window pauses the game; the time spent paused is not
        // handed to the next step.
        _previousBegin = _clock->Now();
        if (g_interrupted) {
            Log::Info("Interrupted while paused: the run ends");
            return false;
        }
        return true;
    }
    const double begin = _clock->Now();
    const float dt = _run.fixedDelta > 0.0f ? _run.fixedDelta
                                            : std::clamp(static_cast<float>(begin - _previousBegin),
                                                         MinimumRealDelta, MaximumRealDelta);
    _previousBegin = begin;
    Step(dt);
    _figures.stepMilliseconds.Add((_clock->Now() - begin) * 1000.0);
    _figures.simulatedSeconds += Time::DeltaTime();
    ++_figures.frames;
    if (g_interrupted && !_quit) {
        Log::Info("Interrupted: the run ends after this frame");
        _quit = true;
    }

    // A frame that asked to quit is the last one too, so its picture is kept.
    const bool lastFrame = _quit || (_run.frames >= 0 && _figures.frames == _run.frames);
    if (lastFrame && !_run.screenshot.empty() && !SaveScreenshot(_run.screenshot, _runError)) {
        _runOk = false;
        return false;
    }
    const bool present = _platform->ShouldRender() && FrameNeedsPresent();
    if (present)
        _platform->Present();
    PaceFrame(begin, present);
    return true;
}

bool Application::EndRun(std::string& error) {
    error = _runError;
    if (!_run.report.empty()) {
        std::string reportError;
        if (!WriteReportFile(_run.report, Report(), reportError)) {
            error = error.empty() ? reportError : error + "; " + reportError;
            _runOk = false;
        }
    }
    return _runOk;
}

bool Application::FrameNeedsPresent() const {
    const Renderer* renderer = _world->FindSystem<Renderer>();
    return !renderer || !renderer->Active() || renderer->FrameDrawn();
}

void Application::PaceFrame(double frameBegin, bool presented) {
    // Off-screen and headless runs go as fast as they can; a minimised window waits in the
    // platform's event poll instead.
    if (!_platform->ShowsWindow() || !_platform->ShouldRender())
        return;
    const double now = _clock->Now();
    if (!presented) {
        // No present waited for the display: the clock holds this frame, and the vertical sync
        // check starts again with the next run of presents.
        _probeFrames = 0;
    } else if (_vSyncPaces) {
        if (_probeFrames < VSyncProbeFrames) {
            if (_probeFrames == 0)
                _probeStart = frameBegin;
            if (++_probeFrames == VSyncProbeFrames) {
                const int refresh =
                    _platform->RefreshRate() > 0 ? _platform->RefreshRate() : AssumedRefreshRate;
                const double perFrame = (now - _probeStart) / VSyncProbeFrames;
                if (perFrame < 0.5 / refresh) {
                    _vSyncPaces = false;
                    Log::Info("Application: presents do not wait for the display; holding frames to " +
                              std::to_string(_targetFrameRate) + " per second");
                }
            }
        }
        if (_vSyncPaces) {
            _nextFrameDue = now;
            return;
        }
    }
    const double period = 1.0 / _targetFrameRate;
    _nextFrameDue += period;
    // More than a frame behind (a slow frame, a stall): start afresh rather than rush to catch up.
    if (_nextFrameDue < now - period)
        _nextFrameDue = now;
    if (_nextFrameDue > now)
        _clock->SleepUntil(_nextFrameDue);
}

nlohmann::json Application::Report() const {
    std::size_t objects = 0;
    _world->VisitObjects(Include::Inactive, [&](const SceneObject&) {
        ++objects;
        return true;
    });
    const PhysicsWorld* physics = _world->FindSystem<PhysicsWorld>();
    nlohmann::json report = {{"frames", _figures.frames},
                             {"simulatedSeconds", _figures.simulatedSeconds},
                             {"cpuMillisecondsMedian", _figures.stepMilliseconds.Median()},
                             {"cpuMillisecondsMax", _figures.stepMilliseconds.Maximum()},
                             {"sceneObjects", objects},
                             {"rigidBodies", physics ? physics->BodyCount() : 0},
                             {"joints", physics ? physics->JointCount() : 0}};
    if (physics) {
        // Where every moving body is at the end, by object path: two runs of the same scene for
        // different frame counts show what drifted (a level must stand still until touched).
        nlohmann::json positions = nlohmann::json::object();
        _world->VisitObjects(Include::ActiveOnly, [&](const SceneObject& object) {
            if (const RigidBody* body = object.GetComponent<RigidBody>(); body && !body->IsKinematic()) {
                const glm::vec3 at = body->Position();
                positions[object.Path()] = {at.x, at.y, at.z};
            }
            return true;
        });
        report["awakeBodies"] = physics->AwakeNativeBodyCount();
        report["bodyPositions"] = std::move(positions);
    }
    if (const std::int64_t resident = RunReport::ResidentKilobytes(); resident >= 0)
        report["residentKilobytes"] = resident;
    if (const std::int64_t peak = RunReport::PeakResidentKilobytes(); peak >= 0)
        report["peakResidentKilobytes"] = peak;
    const nlohmann::json contributed = RunReport::Collect();
    for (const auto& [key, value] : contributed.items())
        report[key] = value;
    return report;
}

void Application::SetVSyncCount(int count) {
    _vSyncCount = count < 0 ? 0 : count;
    // The platform's answer decides whether presents are trusted to pace, while the count asked
    // for is remembered either way. Resetting the probe makes PaceFrame measure the new setting
    // from scratch.
    _vSyncPaces = _platform->SetVSyncCount(_vSyncCount);
    _probeFrames = 0;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    // Keeps the rate above zero, which PaceFrame relies on when it divides by it.
    _targetFrameRate = framesPerSecond > 0 ? framesPerSecond : DefaultTargetFrameRate;
}

void Application::SetFrameClock(std::unique_ptr<FrameClock> clock) {
    // Best swapped between runs: Run and PaceFrame hold times read from the old clock, and only
    // the start of Run takes them afresh.
    _clock = clock ? std::move(clock) : std::make_unique<SteadyFrameClock>();
}

std::string Application::Version() {
    return BOLTFALL_VERSION;
}

const std::filesystem::path& Application::DataDirectory() {
    if (CurrentDataDirectory().empty())
        CurrentDataDirectory() = DefaultDataDirectory();
    return CurrentDataDirectory();
}

void Application::SetDataDirectory(std::filesystem::path directory) {
    CurrentDataDirectory() = std::move(directory);
}

std::filesystem::path Application::DefaultDataDirectory() {
    // An environment variable set to an empty string counts as unset here and below. This one is
    // used exactly as given, while XDG_DATA_HOME=/data gives /data/boltfall.
    if (const char* explicitDir = std::getenv("BOLTFALL_DATA_DIR"); explicitDir && *explicitDir)
        return explicitDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "boltfall";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "boltfall";
    }
    // Last resort when none of the variables is set: a folder under the directory the process is
    // in at that moment.
    return std::filesystem::current_path() / "boltfall-data";
}

const std::filesystem::path& Application::ContentDirectory() {
    return ContentRoot();
}

void Application::SetContentDirectory(std::filesystem::path directory) {
    SetContentRoot(std::move(directory));
}

}  // namespace Engine
