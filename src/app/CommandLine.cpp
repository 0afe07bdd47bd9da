#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace Boltfall {
namespace {

constexpr const char* Usage = R"(usage: boltfall [options]

  --help                 show this text
  --headless             run without a window (with --frames)
  --frames N             run N frames, then exit
  --scene FILE           start from this scene file instead of build index 0
  --check [FILE...]      validate content files (default: every scene in the build and every prefab)
  --data-dir DIR         where preferences and the save file live
  --seed N               seed of the random generator
)";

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

bool ParseNumber(const std::string& text, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

// Returns the exit code of a usage error, or nothing when the options are fine.
std::optional<int> Parse(int argc, char** argv, Options& options) {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "boltfall: %s\n\n%s", message.c_str(), Usage);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](const char* what) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            (void)what;
            return std::string(argv[++i]);
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            auto text = value("N");
            long long frames = 0;
            if (!text || !ParseNumber(*text, frames) || frames < 0) return fail("--frames needs a number of frames");
            options.frames = frames;
        } else if (arg == "--scene") {
            auto text = value("FILE");
            if (!text) return fail("--scene needs a file");
            options.scene = *text;
        } else if (arg == "--data-dir") {
            auto text = value("DIR");
            if (!text) return fail("--data-dir needs a directory");
            options.dataDir = *text;
        } else if (arg == "--seed") {
            auto text = value("N");
            long long seed = 0;
            if (!text || !ParseNumber(*text, seed) || seed < 0) return fail("--seed needs a non-negative number");
            options.seed = static_cast<unsigned long>(seed);
        } else if (arg == "--check") {
            options.check = true;
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) options.checkFiles.emplace_back(argv[++i]);
        } else {
            return fail("unknown option " + arg);
        }
    }
    return std::nullopt;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    Options options;
    if (auto code = Parse(argc, argv, options)) return *code;
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (options.dataDir) Engine::Application::SetDataDirectory(*options.dataDir);
    if (options.seed) Engine::Random::InitState(static_cast<std::uint32_t>(*options.seed));

    Engine::Application application;
    const long long frames = options.frames.value_or(options.headless ? 1 : -1);
    application.Run(frames, 1.0f / 60.0f);
    return 0;
}

}  // namespace Boltfall
