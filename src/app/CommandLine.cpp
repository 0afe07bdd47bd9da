#include "app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/Launcher.h"
#include "engine/core/Application.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Screen.h"

namespace Boltfall {
namespace {

/// The words after an option, as the option's reader takes them.
class Arguments {
public:
    // The index is the loop variable of Parse, held by reference, so taking a word also moves the
    // loop past it. With "--frames 60 --headless", i is 1 at "--frames", Next makes it 2, and the
    // loop's own step brings it to "--headless".
    Arguments(int argc, char** argv, int& index) : _argc(argc), _argv(argv), _index(index) {}
    /// The next word, or nothing at the end of the line.
    std::optional<std::string> Next() {
        // Accepts whatever word follows, even one that starts with "--", unlike NextPlain.
        if (_index + 1 >= _argc)
            return std::nullopt;
        return std::string(_argv[++_index]);
    }
    /// The next word unless it is another option.
    std::optional<std::string> NextPlain() {
        // rfind with position 0 only tests the start of the word. When it is an option, the index
        // stays put, so Parse reads that word next. A single dash does not count as an option
        // here.
        if (_index + 1 >= _argc || std::string(_argv[_index + 1]).rfind("--", 0) == 0)
            return std::nullopt;
        return std::string(_argv[++_index]);
    }

private:
    int _argc;
    char** _argv;
    int& _index;
};

/// Reads one option's values into LaunchOptions; returns an error message, or "" when fine.
using OptionReader = std::function<std::string(Arguments&, LaunchOptions&)>;

// The name and values are bare pointers, so they must outlive the table; string literals do.
struct OptionRow {
    const char* name;
    const char* values;  // shown in the usage ("N", "FILE", "")
    const char* help;
    OptionReader read;
};

// Succeeds only if the whole text is one decimal number that fits: "60x" stops at the x and fails.
// The output is written even on failure, so callers must check the result before using it.
bool ParseNumber(const std::string& text, long long& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would otherwise reject
    // a good number.
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0' && errno != ERANGE;
}

// The kinds of option, so that each row of the table says only what differs.

/// An option without values that sets `member`.
OptionReader Flag(bool LaunchOptions::*member) {
    return [member](Arguments&, LaunchOptions& options) {
        options.*member = true;
        return std::string();
    };
}

/// An option with one word of text (`what` names it in the error).
OptionReader Text(std::optional<std::string> LaunchOptions::*member, std::string what,
                  std::function<std::string(const std::string&)> validate = {}) {
    return [member, what, validate](Arguments& arguments, LaunchOptions& options) {
        const std::optional<std::string> text = arguments.Next();
        if (!text)
            return "needs " + what;
        // An empty std::function tests false, so rows without a check accept any word. The option
        // is stored only after the check passes.
        if (validate) {
            if (std::string problem = validate(*text); !problem.empty())
                return problem;
        }
        options.*member = *text;
        return std::string();
    };
}

/// An option with one whole number from `low` to `high` (`what` names it in the error).
OptionReader Number(std::optional<long long> LaunchOptions::*member, long long low, long long high,
                    std::string what) {
    return [member, low, high, what](Arguments& arguments, LaunchOptions& options) {
        const std::optional<std::string> text = arguments.Next();
        long long value = 0;
        // The order matters: a missing word stops the test before it is dereferenced. Both bounds
        // are inclusive.
        if (!text || !ParseNumber(*text, value) || value < low || value > high)
            return "needs " + what;
        options.*member = value;
        return std::string();
    };
}

std::string ReadWindow(Arguments& arguments, LaunchOptions& options) {
    const std::optional<std::string> text = arguments.Next();
    long long width = 0;
    long long height = 0;
    const std::size_t x = text ? text->find('x') : std::string::npos;
    // A missing word also gives npos, so this first test guards the dereferences after it.
    // "540x960" splits at index 3 into 540 and 960, while "540x960x2" fails because "960x2" is not
    // a number.
    if (x == std::string::npos || !ParseNumber(text->substr(0, x), width) ||
        !ParseNumber(text->substr(x + 1), height) || width < 64 || height < 64 || width > 16384 ||
        height > 16384)
        return std::string("needs a size like 540x960 (64 to 16384 each way)");
    options.window = glm::ivec2(static_cast<int>(width), static_cast<int>(height));
    return std::string();
}

// Parses only to learn whether the text is valid: the result is dropped, an exception's message
// becomes the error, and Text stores the original string.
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
        {"--help", "", "show this text", Flag(&LaunchOptions::help)},
        {"--version", "", "show the version", Flag(&LaunchOptions::version)},
        {"--headless", "", "run without a window (with --frames)", Flag(&LaunchOptions::headless)},
        {"--frames", "N", "run N frames, then exit",
         Number(&LaunchOptions::frames, 0, MaxFrames, "a number of frames")},
        {"--scene", "FILE", "start from this scene file instead of build index 0",
         Text(&LaunchOptions::scene, "a file")},
        {"--check", "[FILE...]",
         "validate content files (default: every scene in the build and every prefab)",
         [](Arguments& arguments, LaunchOptions& options) {
             options.check = true;
             while (auto file = arguments.NextPlain())
                 options.checkFiles.push_back(*file);
             return std::string();
         }},
        {"--data-dir", "DIR", "where preferences and the save file live",
         Text(&LaunchOptions::dataDir, "a directory")},
        {"--window", "WxH", "window size in points (default 540x960, portrait)", ReadWindow},
        {"--fullscreen", "", "fill the desktop instead of a window", Flag(&LaunchOptions::fullscreen)},
        {"--screenshot", "FILE", "render off-screen, save the last of --frames (default 60) as a PNG",
         Text(&LaunchOptions::screenshot, "a file")},
        {"--safe-area", "X,Y,W,H", "pretend the screen's safe area is this rectangle (pixels)",
         Text(&LaunchOptions::safeArea, "x,y,w,h", CheckSafeArea)},
        {"--script", "FILE", "play finger events from a JSON-lines file",
         Text(&LaunchOptions::script, "a file")},
        {"--report", "FILE", "at exit, write a JSON summary of the run (- for standard output)",
         Text(&LaunchOptions::report, "a file")},
        {"--seed", "N", "seed of the random generator",
         Number(&LaunchOptions::seed, 0, 4294967295LL, "a number from 0 to 4294967295")},
        {"--autoplay", "[LEVELS]",
         "play through simulated touch; exit after LEVELS finished levels (headless default: each level of "
         "the build once)",
         [](Arguments& arguments, LaunchOptions& options) {
             options.autoplay = true;
             if (const std::optional<std::string> text = arguments.NextPlain()) {
                 long long levels = 0;
                 if (!ParseNumber(*text, levels) || levels < 1 || levels > 1000000)
                     return std::string("needs a number of levels from 1 to 1000000, or nothing");
                 options.autoplayLevels = levels;
             }
             return std::string();
         }},
        {"--autoplay-style", "STYLE",
         "how --autoplay plays: best (default, its best line) or random (a person's pauses, order and "
         "orbits)",
         [](Arguments& arguments, LaunchOptions& options) {
             const std::optional<std::string> text = arguments.Next();
             const auto style = text ? Game::Autoplay::AutoplayStyleFromName(*text) : std::nullopt;
             if (!style)
                 return "needs one of " + Game::Autoplay::AutoplayStyleList();
             options.autoplayStyle = *style;
             return std::string();
         }},
        {"--quality", "N", "draw at graphics quality N (0 cheapest to 3 full) for this run, not stored",
         Number(&LaunchOptions::quality, 0, Engine::QualitySettings::HighestLevel,
                "a quality level from 0 to 3")},
        {"--level", "N", "start at this build index instead of the saved level",
         Number(&LaunchOptions::level, 1, 100000, "a build index from 1")},
        {"--verbose", "", "also show the routine log lines (haptic cues, analytics events)",
         Flag(&LaunchOptions::verbose)},
    };
    return table;
}

std::string Usage() {
    std::string usage = "usage: boltfall [options]\n\n";
    for (const OptionRow& option : OptionTable()) {
        std::string left =
            std::string("  ") + option.name + (*option.values ? std::string(" ") + option.values : "");
        // Pads the left column to 25 characters: "  --frames N" has 12 and gets 13 spaces. A
        // longer entry still gets one space before its help text.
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
std::optional<int> Parse(int argc, char** argv, LaunchOptions& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Rewritten before the lookup, so the short form needs no row and errors show the long
        // name.
        if (arg == "-h")
            arg = "--help";
        const auto& table = OptionTable();
        auto option =
            std::find_if(table.begin(), table.end(), [&](const OptionRow& row) { return arg == row.name; });
        if (option == table.end())
            return UsageError("unknown option " + arg);
        Arguments arguments(argc, argv, i);
        // The first error ends parsing, though options read before it have already been written.
        if (std::string error = option->read(arguments, options); !error.empty())
            return UsageError(arg + ": " + error);
    }
    // Checked after the loop because the two options may come in either order. Leaving out
    // --frames passes, as does zero frames without a screenshot.
    if (options.screenshot && options.frames && *options.frames == 0)
        return UsageError("--screenshot needs at least one frame to draw");
    return std::nullopt;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    LaunchOptions options;
    if (auto code = Parse(argc, argv, options))
        return *code;
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("boltfall %s\n", Engine::Application::Version().c_str());
        return 0;
    }
    return Launch(options);
}

}  // namespace Boltfall
