#include "app/CommandLine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/SdlInput.h"
#include "engine/input/TouchScript.h"
#include "engine/input/TouchScriptPlayer.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Screen.h"
#include "game/autoplay/Autoplayer.h"
#include "game/flow/SceneController.h"

namespace Boltfall {
namespace {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long long> frames;
    std::optional<std::string> scene;
    std::optional<std::string> dataDir;
    std::optional<long long> seed;
    bool check = false;
    std::vector<std::string> checkFiles;
    std::optional<glm::ivec2> window;
    bool fullscreen = false;
    std::optional<std::string> screenshot;
    std::optional<std::string> safeArea;
    std::optional<std::string> script;
    std::optional<std::string> report;
    bool autoplay = false;
    std::optional<long long> autoplayLevels;
    std::optional<long long> level;
    bool verbose = false;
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

// The kinds of option, so that each row of the table says only what differs.

/// An option without values that sets `member`.
OptionReader Flag(bool Options::*member) {
    return [member](Arguments&, Options& options) {
        options.*member = true;
        return std::string();
    };
}

/// An option with one word of text (`what` names it in the error).
OptionReader Text(std::optional<std::string> Options::*member, std::string what,
                  std::function<std::string(const std::string&)> validate = {}) {
    return [member, what, validate](Arguments& arguments, Options& options) {
        const std::optional<std::string> text = arguments.Next();
        if (!text)
            return "needs " + what;
        if (validate) {
            if (std::string problem = validate(*text); !problem.empty())
                return problem;
        }
        options.*member = *text;
        return std::string();
    };
}

/// An option with one whole number from `low` to `high` (`what` names it in the error).
OptionReader Number(std::optional<long long> Options::*member, long long low, long long high,
                    std::string what) {
    return [member, low, high, what](Arguments& arguments, Options& options) {
        const std::optional<std::string> text = arguments.Next();
        long long value = 0;
        if (!text || !ParseNumber(*text, value) || value < low || value > high)
            return "needs " + what;
        options.*member = value;
        return std::string();
    };
}

std::string ReadWindow(Arguments& arguments, Options& options) {
    const std::optional<std::string> text = arguments.Next();
    long long width = 0;
    long long height = 0;
    const std::size_t x = text ? text->find('x') : std::string::npos;
    if (x == std::string::npos || !ParseNumber(text->substr(0, x), width) ||
        !ParseNumber(text->substr(x + 1), height) || width < 64 || height < 64 || width > 16384 ||
        height > 16384)
        return std::string("needs a size like 540x960 (64 to 16384 each way)");
    options.window = glm::ivec2(static_cast<int>(width), static_cast<int>(height));
    return std::string();
}

std::string CheckSafeArea(const std::string& text) {
    try {
        Engine::Screen::ParseSafeArea(text);
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

constexpr long long MaxFrames = 1LL << 53;

// One row per option; the usage text is made from this table.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> table = {
        {"--help", "", "show this text", Flag(&Options::help)},
        {"--headless", "", "run without a window (with --frames)", Flag(&Options::headless)},
        {"--frames", "N", "run N frames, then exit",
         Number(&Options::frames, 0, MaxFrames, "a number of frames")},
        {"--scene", "FILE", "start from this scene file instead of build index 0",
         Text(&Options::scene, "a file")},
        {"--check", "[FILE...]",
         "validate content files (default: every scene in the build and every prefab)",
         [](Arguments& arguments, Options& options) {
             options.check = true;
             while (auto file = arguments.NextPlain())
                 options.checkFiles.push_back(*file);
             return std::string();
         }},
        {"--data-dir", "DIR", "where preferences and the save file live",
         Text(&Options::dataDir, "a directory")},
        {"--window", "WxH", "window size in points (default 540x960, portrait)", ReadWindow},
        {"--fullscreen", "", "fill the desktop instead of a window", Flag(&Options::fullscreen)},
        {"--screenshot", "FILE", "render off-screen, save the last of --frames (default 60) as a PNG",
         Text(&Options::screenshot, "a file")},
        {"--safe-area", "X,Y,W,H", "pretend the screen's safe area is this rectangle (pixels)",
         Text(&Options::safeArea, "x,y,w,h", CheckSafeArea)},
        {"--script", "FILE", "play finger events from a JSON-lines file", Text(&Options::script, "a file")},
        {"--report", "FILE", "at exit, write a JSON summary of the run (- for standard output)",
         Text(&Options::report, "a file")},
        {"--seed", "N", "seed of the random generator",
         Number(&Options::seed, 0, 4294967295LL, "a number from 0 to 4294967295")},
        {"--autoplay", "[LEVELS]",
         "play through simulated touch; exit after LEVELS finished levels (headless default: each level of "
         "the build once)",
         [](Arguments& arguments, Options& options) {
             options.autoplay = true;
             if (const std::optional<std::string> text = arguments.NextPlain()) {
                 long long levels = 0;
                 if (!ParseNumber(*text, levels) || levels < 1 || levels > 1000000)
                     return std::string("needs a number of levels from 1 to 1000000, or nothing");
                 options.autoplayLevels = levels;
             }
             return std::string();
         }},
        {"--quality", "N", "draw at graphics quality N (0 cheapest to 3 full) for this run, not stored",
         [](Arguments& arguments, Options&) {
             const std::optional<std::string> text = arguments.Next();
             long long level = 0;
             if (!text || !ParseNumber(*text, level) || level < 0 ||
                 level > Engine::QualitySettings::HighestLevel)
                 return std::string("needs a quality level from 0 to 3");
             Engine::QualitySettings::Force(static_cast<std::int32_t>(level));
             return std::string();
         }},
        {"--level", "N", "start at this build index instead of the saved level",
         Number(&Options::level, 1, 100000, "a build index from 1")},
        {"--verbose", "", "also show the routine log lines (haptic cues, analytics events)",
         Flag(&Options::verbose)},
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

int UsageError(const std::string& message) {
    std::fprintf(stderr, "boltfall: %s\n\n%s", message.c_str(), Usage().c_str());
    return 2;
}

// Returns the exit code of a usage error, or nothing when the options are fine.
std::optional<int> Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h")
            arg = "--help";
        const auto& table = OptionTable();
        auto option =
            std::find_if(table.begin(), table.end(), [&](const OptionRow& row) { return arg == row.name; });
        if (option == table.end())
            return UsageError("unknown option " + arg);
        Arguments arguments(argc, argv, i);
        if (std::string error = option->read(arguments, options); !error.empty())
            return UsageError(arg + ": " + error);
    }
    if (options.screenshot && options.frames && *options.frames == 0)
        return UsageError("--screenshot needs at least one frame to draw");
    return std::nullopt;
}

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

std::string CheckRunPaths(const Options& options);

PathProblem CheckPaths(const Options& options) {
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

std::string CheckRunPaths(const Options& options) {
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

int RunCheck(const Options& options) {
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
Engine::RunSettings MakeRunSettings(const Options& options, bool windowed) {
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
void StartAutoplayer(Engine::World& world, const Options& options, std::int32_t scenesInBuild) {
    Engine::SceneObject& object = world.CreateObject("Autoplayer", nullptr, &world.PersistentScene());
    auto& autoplayer = object.AddComponent<Game::Autoplay::Autoplayer>();
    std::int32_t levels = 0;
    if (options.autoplayLevels)
        levels = static_cast<std::int32_t>(*options.autoplayLevels);
    else if (options.headless && !options.frames)
        levels = std::max(1, scenesInBuild - 1);
    autoplayer.SetLevelsToPlay(levels);
}

int RunGame(const Options& options) {
    // A script that does not read is reported before any window opens.
    if (options.script) {
        try {
            Engine::TouchScript::Load(*options.script);
        } catch (const Engine::TouchScriptError& scriptError) {
            std::fprintf(stderr, "boltfall: %s\n", scriptError.what());
            return 1;
        }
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

    Engine::Application application(std::move(platform));
    Engine::SceneManager& scenes = application.GetWorld().GetSystem<Engine::SceneManager>();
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
        Engine::SdlInput::Get().Listen(*sdl);
        Engine::Renderer::Get();
    }
    if (!LoadFirstScene(application.GetWorld(), options))
        return 1;
    if (options.autoplay)
        StartAutoplayer(application.GetWorld(), options, scenes.SceneCountInBuild());
    if (options.script) {
        try {
            Engine::TouchScriptPlayer::Get().PlayFile(*options.script);
        } catch (const Engine::TouchScriptError& scriptError) {
            std::fprintf(stderr, "boltfall: %s\n", scriptError.what());
            return 1;
        }
    }
    if (!application.Run(MakeRunSettings(options, sdl != nullptr), error)) {
        std::fprintf(stderr, "boltfall: %s\n", error.c_str());
        return 1;
    }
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
    if (options.verbose)
        Engine::Log::SetEchoLevel(Engine::LogLevel::Debug);
    if (options.dataDir)
        Engine::Application::SetDataDirectory(*options.dataDir);
    if (const PathProblem problem = CheckPaths(options); problem.exitCode != 0) {
        std::fprintf(stderr, "boltfall: %s\n", problem.message.c_str());
        return problem.exitCode;
    }
    if (options.seed)
        Engine::Random::InitState(static_cast<std::uint32_t>(*options.seed));
    if (options.check)
        return RunCheck(options);
    return RunGame(options);
}

}  // namespace Boltfall
