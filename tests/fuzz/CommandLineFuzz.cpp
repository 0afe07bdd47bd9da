// The command line: the input is split into words at NUL bytes and parsed as the game's arguments.
// Any words end in a usage error (exit code 2), the usage, or options within the ranges the usage
// states, which reach the launcher. The launcher here only checks them, so nothing starts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/CommandLine.h"
#include "app/Launcher.h"
#include "engine/ui/Screen.h"

namespace Boltfall {

int Launch(const LaunchOptions& options) {
    auto within = [](const std::optional<long long>& value, long long low, long long high) {
        return !value || (*value >= low && *value <= high);
    };
    Fuzz::Require(within(options.frames, 0, 1LL << 53), "--frames is within its range");
    Fuzz::Require(within(options.seed, 0, 4294967295LL), "--seed is within its range");
    Fuzz::Require(within(options.quality, 0, 3), "--quality is within its range");
    Fuzz::Require(within(options.level, 1, 100000), "--level is within its range");
    Fuzz::Require(within(options.autoplayLevels, 1, 1000000), "--autoplay is within its range");
    Fuzz::Require(!options.autoplayLevels || options.autoplay, "a level count comes with --autoplay");
    if (options.window) {
        Fuzz::Require(options.window->x >= 64 && options.window->x <= 16384 && options.window->y >= 64 &&
                          options.window->y <= 16384,
                      "--window is within its range");
    }
    if (options.safeArea) {
        try {
            Engine::Screen::ParseSafeArea(*options.safeArea);
        } catch (const std::exception&) {
            Fuzz::Require(false, "an accepted --safe-area parses");
        }
    }
    Fuzz::Require(!(options.screenshot && options.frames && *options.frames == 0),
                  "a screenshot has a frame to draw");
    Fuzz::Require(options.checkFiles.empty() || options.check, "files to check come with --check");
    return 0;
}

}  // namespace Boltfall

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Arguments are C strings, so a NUL ends each word; at most 64 words, as a shell would pass.
    constexpr std::size_t MaxWords = 64;
    std::vector<std::string> words{"boltfall"};
    std::string word;
    for (std::size_t i = 0; i < size && words.size() <= MaxWords; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty() && words.size() <= MaxWords)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& each : words)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    const int code = Boltfall::RunCommandLine(static_cast<int>(words.size()), argv.data());
    Fuzz::Require(code == 0 || code == 2, "the command line ends in a launch, the usage or a usage error");
    return 0;
}
