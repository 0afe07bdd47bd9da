#include "app/Launcher.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BackKey.h"
#include "app/GameIcon.h"
#include "autoplay/Autoplayer.h"
#include "engine/core/Application.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/SdlInput.h"
#include "engine/input/TouchScript.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"
#include "game/flow/SceneController.h"
#include "ui/MainCanvas.h"

namespace Boltfall {
namespace {

// Where --scene leads: a path that exists from here is taken as it is; otherwise it is looked up
// in the content folder.
std::filesystem::path SceneFile(const std::string& scene) {
    std::error_code code;
    return std::filesystem::exists(scene, code) ? std::filesystem::absolute(scene)
                                                : Engine::Application::ContentDirectory() / scene;
}

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// A file the run must read: it exists and is a file.
std::string CheckReadable(const char* option, const std::filesystem::path& file,
                          const std::filesystem::path& shown) {
    std::error_code code;
    const auto status = std::filesystem::status(file, code);
    if (status.type() == std::filesystem::file_type::not_found)
        return std::string(option) + " " + Quoted(shown) + ": no such file";
    if (std::filesystem::is_directory(status))
        return std::string(option) + " " + Quoted(shown) + ": is a folder, not a file";
    if (code || ::access(file.c_str(), R_OK) != 0)
        return std::string(option) + " " + Quoted(shown) + ": cannot be read";
    return {};
}

// The files and folders the options name, checked before anything starts (no window opens, no
// service writes), so that a mistyped path is one plain line instead of a failure later on. Nothing
// is created here: a screenshot goes only into a folder that exists. A data folder that is a file is
// a usage error (exit 2); the other paths fail the run as a scene that does not load does (exit 1).
struct PathProblem {
    int exitCode = 0;
    std::string message;
};

std::string CheckRunPaths(const LaunchOptions& options);

PathProblem CheckPaths(const LaunchOptions& options) {
    std::error_code code;
    const std::filesystem::path data = Engine::Application::DataDirectory();
    if (std::filesystem::exists(data, code) && !std::filesystem::is_directory(data, code)) {
        return {2, std::string(options.dataDir ? "--data-dir " : "the data folder ") + Quoted(data) +
                       ": is a file, not a folder"};
    }
    if (std::string problem = CheckRunPaths(options); !problem.empty())
        return {1, std::move(problem)};
    return {};
}

std::string CheckRunPaths(const LaunchOptions& options) {
    std::error_code code;
    if (options.check)
        return {};
    if (options.scene) {
        if (std::string problem = CheckReadable("--scene", SceneFile(*options.scene), *options.scene);
            !problem.empty())
            return problem;
    }
    if (options.script) {
        if (std::string problem = CheckReadable("--script", *options.script, *options.script);
            !problem.empty())
            return problem;
    }
    if (options.screenshot) {
        const std::filesystem::path file = *options.screenshot;
        const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
        if (std::filesystem::is_directory(file, code))
            return "--screenshot " + Quoted(file) + ": is a folder, not a file";
        if (!std::filesystem::is_directory(folder, code))
            return "--screenshot " + Quoted(file) + ": the folder " + Quoted(folder) + " does not exist";
        if (::access(folder.c_str(), W_OK) != 0)
            return "--screenshot " + Quoted(file) + ": cannot write into " + Quoted(folder);
        if (std::filesystem::exists(file, code) && ::access(file.c_str(), W_OK) != 0)
            return "--screenshot " + Quoted(file) + ": cannot be written";
    }
    return {};
}

int RunCheck(const LaunchOptions& options) {
    std::vector<std::filesystem::path> files(options.checkFiles.begin(), options.checkFiles.end());
    const Engine::ContentChecker checker(Engine::Application::ContentDirectory());
    const std::vector<Engine::ContentProblem> problems = checker.Check(files);
    for (const Engine::ContentProblem& problem : problems)
        std::printf("%s\n", problem.Line().c_str());
    return problems.empty() ? 0 : 1;
}

constexpr glm::ivec2 DefaultWindow{540, 960};
/// Seconds each frame advances in runs that must replay exactly.
constexpr float ReplayFrameSeconds = 1.0f / 60.0f;
// Pixels of the window icon's side (the desktop scales it for the title bar and the task list).
constexpr int WindowIconSize = 64;

// Whether a window can be shown: a display server to talk to, or a video driver chosen by hand.
// Without one SDL falls back to its off-screen driver and the game would run where nobody sees it.
bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#else
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
#endif
}

// The platform the options ask for: none (headless), an off-screen GL surface, or a window.
std::unique_ptr<Engine::Platform> MakePlatform(const LaunchOptions& options, std::string& error) {
    const glm::ivec2 size = options.window.value_or(DefaultWindow);
    if (options.headless)
        return std::make_unique<Engine::HeadlessPlatform>(size.x, size.y);
    Engine::SdlPlatformOptions sdl;
    sdl.width = size.x;
    sdl.height = size.y;
    sdl.fullscreen = options.fullscreen;
    sdl.offscreen = options.screenshot.has_value();
    return Engine::SdlPlatform::Create(sdl, error);
}

bool LoadFirstScene(Engine::World& world, const LaunchOptions& options) {
    Engine::SceneManager& scenes = world.GetSystem<Engine::SceneManager>();
    try {
        if (options.scene) {
            // A level started alone opens in play: the developer came to see the level, and no
            // level loader runs to come back to the menu anyway (the first scene keeps its menu).
            Game::UI::MainCanvas::SetOpenInPlay(true);
            scenes.LoadSceneFile(SceneFile(*options.scene));
        } else {
            scenes.LoadScene(0);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "boltfall: %s\n", error.what());
        return false;
    }
    return true;
}

// How the engine's loop should run for these options.
Engine::RunSettings MakeRunSettings(const LaunchOptions& options, bool windowed) {
    Engine::RunSettings run;
    run.frames = options.frames.value_or(options.screenshot ? 60 : options.headless ? 1 : -1);
    // A headless autoplay runs until the autoplayer has played its levels.
    if (options.autoplay && options.headless && !options.frames)
        run.frames = -1;
    // Interactive play follows the clock; scripted, autoplayed, headless and screenshot runs step a
    // fixed 1/60 s so that they replay exactly.
    const bool interactive = windowed && !options.screenshot && !options.script && !options.autoplay;
    run.fixedDelta = interactive ? 0.0f : ReplayFrameSeconds;
    run.screenshot = options.screenshot.value_or("");
    run.report = options.report.value_or("");
    return run;
}

// The autoplayer lives in the persistent scene, beside the level loader, for the whole run.
void StartAutoplayer(Engine::World& world, const LaunchOptions& options, std::int32_t scenesInBuild) {
    Engine::SceneObject& object = world.CreateObject("Autoplayer", nullptr, &world.PersistentScene());
    auto& autoplayer = object.AddComponent<Game::Autoplay::Autoplayer>();
    std::int32_t levels = 0;
    if (options.autoplayLevels)
        levels = static_cast<std::int32_t>(*options.autoplayLevels);
    else if (options.headless && !options.frames)
        levels = std::max(1, scenesInBuild - 1);
    autoplayer.SetLevelsToPlay(levels);
    autoplayer.SetStyle(options.autoplayStyle, static_cast<std::uint32_t>(options.seed.value_or(0)));
}

int RunGame(const LaunchOptions& options) {
    // A script that does not read is reported before any window opens; it is read once.
    std::optional<Engine::TouchScript> script;
    if (options.script) {
        try {
            script = Engine::TouchScript::Load(*options.script);
        } catch (const Engine::TouchScriptError& scriptError) {
            std::fprintf(stderr, "boltfall: %s\n", scriptError.what());
            return 1;
        }
    }
    if (!options.headless && !options.screenshot && !HasDisplay()) {
        std::fprintf(stderr, "boltfall: no display: use --headless, or --screenshot to render off-screen\n");
        return 2;
    }
    std::string error;
    std::unique_ptr<Engine::Platform> platform = MakePlatform(options, error);
    if (!platform) {
        std::fprintf(stderr, "boltfall: %s\n", error.c_str());
        return 1;
    }
    Engine::SdlPlatform* sdl = dynamic_cast<Engine::SdlPlatform*>(platform.get());
    if (options.safeArea)
        Engine::Screen::SetSafeAreaOverride(Engine::Screen::ParseSafeArea(*options.safeArea));

    // On the heap: in the browser the application outlives this function (the page's frame loop
    // keeps it).
    auto application = std::make_unique<Engine::Application>(std::move(platform));
    Engine::SceneManager& scenes = application->GetWorld().GetSystem<Engine::SceneManager>();
    if (options.level) {
        const std::int32_t count = scenes.SceneCountInBuild();
        if (*options.level >= count) {
            std::fprintf(stderr,
                         "boltfall: --level %lld is not a level of the build (build indices 1 to %d)\n",
                         *options.level, count - 1);
            return 2;
        }
        Game::Flow::SceneController::SetDebugStartLevel(static_cast<std::int32_t>(*options.level));
    }
    if (sdl) {
        sdl->SetIcon(DrawGameIcon(WindowIconSize), WindowIconSize);
        application->GetWorld().GetSystem<Engine::SdlInput>().Listen(*sdl);
        application->GetWorld().GetSystem<Engine::Renderer>();
    }
    if (!LoadFirstScene(application->GetWorld(), options))
        return 1;
    application->GetWorld()
        .CreateObject("BackKey", nullptr, &application->GetWorld().PersistentScene())
        .AddComponent<BackKey>();
    if (options.autoplay)
        StartAutoplayer(application->GetWorld(), options, scenes.SceneCountInBuild());
    if (script)
        application->GetWorld().GetSystem<Engine::TouchScriptPlayer>().Play(std::move(*script));
    if (!Engine::RunMainLoop(std::move(application), MakeRunSettings(options, sdl != nullptr), error)) {
        std::fprintf(stderr, "boltfall: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int Launch(const LaunchOptions& options) {
    if (options.verbose)
        Engine::Log::SetEchoLevel(Engine::LogLevel::Debug);
    if (options.dataDir)
        Engine::Application::SetDataDirectory(*options.dataDir);
    // Every file the game opens comes from the content root; without one nothing can start.
    if (const std::string problem = Engine::ContentRootProblem(); !problem.empty()) {
        std::fprintf(stderr, "boltfall: %s\n", problem.c_str());
        return 1;
    }
    if (const PathProblem problem = CheckPaths(options); problem.exitCode != 0) {
        std::fprintf(stderr, "boltfall: %s\n", problem.message.c_str());
        return problem.exitCode;
    }
    if (options.seed)
        Engine::Random::InitState(static_cast<std::uint32_t>(*options.seed));
    if (options.quality)
        Engine::QualitySettings::Force(static_cast<std::int32_t>(*options.quality));
    if (options.check)
        return RunCheck(options);
    return RunGame(options);
}

}  // namespace Boltfall
