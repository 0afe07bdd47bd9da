#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <chrono>
#include <fstream>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/SdlInput.h"
#include "engine/input/TouchScript.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"

namespace Boltfall {
namespace {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long long> frames;
    std::optional<std::string> scene;
    std::optional<std::string> dataDir;
    std::optional<unsigned long> seed;
    bool check = false;
    std::vector<std::string> checkFiles;
    std::optional<glm::ivec2> window;
    bool fullscreen = false;
    std::optional<std::string> screenshot;
    std::optional<std::string> safeArea;
    std::optional<std::string> script;
    std::optional<std::string> report;
};

/// The words after an option, as the option's reader takes them.
class Arguments {
public:
    Arguments(int argc, char** argv, int& index) : _argc(argc), _argv(argv), _index(index) {}
    /// The next word, or nothing at the end of the line.
    std::optional<std::string> Next() {
        if (_index + 1 >= _argc)
            return std::nullopt;
        return std::string(_argv[++_index]);
    }
    /// The next word unless it is another option.
    std::optional<std::string> NextPlain() {
        if (_index + 1 >= _argc || std::string(_argv[_index + 1]).rfind("--", 0) == 0)
            return std::nullopt;
        return std::string(_argv[++_index]);
    }

private:
    int _argc;
    char** _argv;
    int& _index;
};

/// Reads one option's values into Options; returns an error message, or "" when fine.
using OptionReader = std::function<std::string(Arguments&, Options&)>;

struct OptionRow {
    const char* name;
    const char* values;  // shown in the usage ("N", "FILE", "")
    const char* help;
    OptionReader read;
};

bool ParseNumber(const std::string& text, long long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && errno != ERANGE;
}

// One row per option; the usage text is made from this table.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> table = {
        {"--help", "", "show this text",
         [](Arguments&, Options& options) {
             options.help = true;
             return std::string();
         }},
        {"--headless", "", "run without a window (with --frames)",
         [](Arguments&, Options& options) {
             options.headless = true;
             return std::string();
         }},
        {"--frames", "N", "run N frames, then exit",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             long long frames = 0;
             if (!text || !ParseNumber(*text, frames) || frames < 0)
                 return std::string("--frames needs a number of frames");
             options.frames = frames;
             return std::string();
         }},
        {"--scene", "FILE", "start from this scene file instead of build index 0",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             if (!text)
                 return std::string("--scene needs a file");
             options.scene = *text;
             return std::string();
         }},
        {"--check", "[FILE...]",
         "validate content files (default: every scene in the build and every prefab)",
         [](Arguments& arguments, Options& options) {
             options.check = true;
             while (auto file = arguments.NextPlain())
                 options.checkFiles.push_back(*file);
             return std::string();
         }},
        {"--data-dir", "DIR", "where preferences and the save file live",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             if (!text)
                 return std::string("--data-dir needs a directory");
             options.dataDir = *text;
             return std::string();
         }},
        {"--window", "WxH", "window size in points (default 540x960, portrait)",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             long long width = 0;
             long long height = 0;
             const std::size_t x = text ? text->find('x') : std::string::npos;
             if (x == std::string::npos || !ParseNumber(text->substr(0, x), width) ||
                 !ParseNumber(text->substr(x + 1), height) || width < 64 || height < 64 || width > 16384 ||
                 height > 16384)
                 return std::string("--window needs a size like 540x960");
             options.window = glm::ivec2(static_cast<int>(width), static_cast<int>(height));
             return std::string();
         }},
        {"--fullscreen", "", "fill the desktop instead of a window",
         [](Arguments&, Options& options) {
             options.fullscreen = true;
             return std::string();
         }},
        {"--screenshot", "FILE", "render off-screen, save the last of --frames (default 60) as a PNG",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             if (!text)
                 return std::string("--screenshot needs a file");
             options.screenshot = *text;
             return std::string();
         }},
        {"--safe-area", "X,Y,W,H", "pretend the screen's safe area is this rectangle (pixels)",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             if (!text)
                 return std::string("--safe-area needs x,y,w,h");
             try {
                 Engine::Screen::ParseSafeArea(*text);
             } catch (const std::exception& error) {
                 return std::string("--safe-area: ") + error.what();
             }
             options.safeArea = *text;
             return std::string();
         }},
        {"--script", "FILE", "play finger events from a JSON-lines file",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             if (!text)
                 return std::string("--script needs a file");
             options.script = *text;
             return std::string();
         }},
        {"--report", "FILE", "at exit, write a JSON summary of the run (- for standard output)",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             if (!text)
                 return std::string("--report needs a file");
             options.report = *text;
             return std::string();
         }},
        {"--seed", "N", "seed of the random generator",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             long long seed = 0;
             if (!text || !ParseNumber(*text, seed) || seed < 0 || seed > 4294967295LL)
                 return std::string("--seed needs a number from 0 to 4294967295");
             options.seed = static_cast<unsigned long>(seed);
             return std::string();
         }},
    };
    return table;
}

std::string Usage() {
    std::string usage = "usage: boltfall [options]\n\n";
    for (const OptionRow& option : OptionTable()) {
        std::string left =
            std::string("  ") + option.name + (*option.values ? std::string(" ") + option.values : "");
        left.resize(std::max<std::size_t>(left.size() + 1, 25), ' ');
        usage += left + option.help + "\n";
    }
    return usage;
}

// Returns the exit code of a usage error, or nothing when the options are fine.
std::optional<int> Parse(int argc, char** argv, Options& options) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "boltfall: %s\n\n%s", message.c_str(), Usage().c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h")
            arg = "--help";
        const auto& table = OptionTable();
        auto option =
            std::find_if(table.begin(), table.end(), [&](const OptionRow& row) { return arg == row.name; });
        if (option == table.end())
            return fail("unknown option " + arg);
        Arguments arguments(argc, argv, i);
        if (std::string error = option->read(arguments, options); !error.empty())
            return fail(error);
    }
    return std::nullopt;
}

int RunCheck(const Options& options) {
    std::vector<std::filesystem::path> files(options.checkFiles.begin(), options.checkFiles.end());
    const Engine::ContentChecker checker(Engine::Application::ContentDirectory());
    const std::vector<Engine::ContentProblem> problems = checker.Check(files);
    for (const Engine::ContentProblem& problem : problems)
        std::printf("%s\n", problem.Line().c_str());
    return problems.empty() ? 0 : 1;
}

constexpr glm::ivec2 DefaultWindow{540, 960};
constexpr float FixedFrameSeconds = 1.0f / 60.0f;

// The platform the options ask for: none (headless), an off-screen GL surface, or a window.
std::unique_ptr<Engine::Platform> MakePlatform(const Options& options, std::string& error) {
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

bool LoadFirstScene(Engine::World& world, const Options& options) {
    Engine::SceneManager& scenes = world.GetSystem<Engine::SceneManager>();
    try {
        if (options.scene) {
            // A path that exists from here is taken as it is; otherwise it is looked up in the content
            // folder.
            std::error_code code;
            const std::filesystem::path file = std::filesystem::exists(*options.scene, code)
                                                   ? std::filesystem::absolute(*options.scene)
                                                   : std::filesystem::path(*options.scene);
            scenes.LoadSceneFile(file);
        } else {
            scenes.LoadScene(0);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "boltfall: %s\n", error.what());
        return false;
    }
    return true;
}

struct RunFigures {
    long long frames = 0;
    double simulatedSeconds = 0.0;
    std::vector<double> frameMilliseconds;
};

Engine::Json Report(const RunFigures& figures, Engine::World& world) {
    std::vector<double> sorted = figures.frameMilliseconds;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0.0 : sorted[sorted.size() / 2];
    const double maximum = sorted.empty() ? 0.0 : sorted.back();
    std::size_t objects = 0;
    world.VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject&) {
        ++objects;
        return true;
    });
    const Engine::PhysicsWorld* physics = world.FindSystem<Engine::PhysicsWorld>();
    Engine::Json report = {{"frames", figures.frames},
                           {"simulatedSeconds", figures.simulatedSeconds},
                           {"cpuMillisecondsMedian", median},
                           {"cpuMillisecondsMax", maximum},
                           {"sceneObjects", objects},
                           {"rigidBodies", physics ? physics->BodyCount() : 0},
                           {"joints", physics ? physics->JointCount() : 0}};
    const Engine::Json contributed = Engine::RunReport::Collect();
    for (const auto& [key, value] : contributed.items())
        report[key] = value;
    return report;
}

bool WriteReport(const std::string& target, const Engine::Json& report) {
    const std::string text = report.dump(2) + "\n";
    if (target == "-") {
        std::fputs(text.c_str(), stdout);
        return true;
    }
    std::ofstream out(target);
    out << text;
    if (!out) {
        std::fprintf(stderr, "boltfall: cannot write the report to %s\n", target.c_str());
        return false;
    }
    return true;
}

int RunGame(const Options& options) {
    std::string error;
    std::unique_ptr<Engine::Platform> platform = MakePlatform(options, error);
    if (!platform) {
        std::fprintf(stderr, "boltfall: %s\n", error.c_str());
        return 1;
    }
    Engine::SdlPlatform* sdl = dynamic_cast<Engine::SdlPlatform*>(platform.get());
    if (options.safeArea)
        Engine::Screen::SetSafeAreaOverride(Engine::Screen::ParseSafeArea(*options.safeArea));

    Engine::Application application(std::move(platform));
    Engine::World& world = application.GetWorld();
    if (sdl) {
        Engine::SdlInput::Get().Listen(*sdl);
        Engine::Renderer::Get();
    }
    if (!LoadFirstScene(world, options))
        return 1;
    if (options.script) {
        try {
            Engine::TouchScriptPlayer::Get().PlayFile(*options.script);
        } catch (const Engine::TouchScriptError& scriptError) {
            std::fprintf(stderr, "boltfall: %s\n", scriptError.what());
            return 1;
        }
    }

    // Interactive play follows the clock; scripted, headless and screenshot runs step a fixed
    // 1/60 s so that they replay exactly.
    const bool interactive = sdl && !options.screenshot && !options.script;
    const long long frames = options.frames.value_or(options.screenshot ? 60 : options.headless ? 1 : -1);
    RunFigures figures;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Engine::Platform& screen = application.GetPlatform();
    while (frames < 0 || figures.frames < frames) {
        if (!screen.PollEvents())
            break;
        const Clock::time_point begin = Clock::now();
        const float dt = interactive
                             ? std::clamp(std::chrono::duration<float>(begin - last).count(), 0.001f, 0.1f)
                             : FixedFrameSeconds;
        last = begin;
        application.Step(dt);
        figures.frameMilliseconds.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
        figures.simulatedSeconds += dt * Engine::Time::TimeScale();
        ++figures.frames;
        const bool lastFrame = frames >= 0 && figures.frames == frames;
        if (lastFrame && options.screenshot) {
            if (!Engine::SaveScreenshot(*options.screenshot, error)) {
                std::fprintf(stderr, "boltfall: %s\n", error.c_str());
                return 1;
            }
        }
        if (screen.ShouldRender())
            screen.Present();
    }
    if (options.report && !WriteReport(*options.report, Report(figures, world)))
        return 1;
    return 0;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    Options options;
    if (auto code = Parse(argc, argv, options))
        return *code;
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (options.dataDir)
        Engine::Application::SetDataDirectory(*options.dataDir);
    if (options.seed)
        Engine::Random::InitState(static_cast<std::uint32_t>(*options.seed));
    if (options.check)
        return RunCheck(options);
    if (options.screenshot && options.frames && *options.frames == 0) {
        std::fprintf(stderr, "boltfall: --screenshot needs at least one frame to draw\n\n%s",
                     Usage().c_str());
        return 2;
    }

    return RunGame(options);
}

}  // namespace Boltfall
