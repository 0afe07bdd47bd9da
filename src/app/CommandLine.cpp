#include "app/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneManager.h"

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

struct OptionSpec {
    const char* name;
    const char* values;  // shown in the usage ("N", "FILE", "")
    const char* help;
    OptionReader read;
};

bool ParseNumber(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

// One row per option; the usage text is made from this table.
const std::vector<OptionSpec>& OptionTable() {
    static const std::vector<OptionSpec> table = {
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
        {"--seed", "N", "seed of the random generator",
         [](Arguments& arguments, Options& options) {
             auto text = arguments.Next();
             long long seed = 0;
             if (!text || !ParseNumber(*text, seed) || seed < 0)
                 return std::string("--seed needs a non-negative number");
             options.seed = static_cast<unsigned long>(seed);
             return std::string();
         }},
    };
    return table;
}

std::string Usage() {
    std::string usage = "usage: boltfall [options]\n\n";
    for (const OptionSpec& option : OptionTable()) {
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
        auto option = std::find_if(table.begin(), table.end(),
                                   [&](const OptionSpec& spec) { return arg == spec.name; });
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

    Engine::Application application;
    Engine::SceneManager& scenes = application.GetWorld().GetSystem<Engine::SceneManager>();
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
        return 1;
    }
    const long long frames = options.frames.value_or(options.headless ? 1 : -1);
    application.Run(frames, 1.0f / 60.0f);
    return 0;
}

}  // namespace Boltfall
