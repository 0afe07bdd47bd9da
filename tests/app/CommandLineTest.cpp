// The executable's options as a user meets them: usage errors name the option and what it needs,
// and a headless run hands its figures to --report.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/testing/TestWorld.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

Outcome Boltfall(const std::string& arguments, const std::string& environment = "") {
    Outcome outcome;
    FILE* pipe =
        ::popen((environment + std::string(BOLTFALL_BINARY) + " " + arguments + " 2>&1").c_str(), "r");
    if (!pipe)
        return outcome;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        outcome.output += buffer;
    const int status = ::pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

class Options : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BOLTFALL_BINARY))
            GTEST_SKIP() << "boltfall is not built at " << BOLTFALL_BINARY;
        dataDir = "--data-dir " + (world.DataDirectory() / "data").string();
    }
    Engine::Testing::TestWorld world;  // for its temporary directory
    std::string dataDir;
};

TEST_F(Options, UsageErrorsNameTheOptionAndWhatItNeeds) {
    struct Case {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--frames", "--frames: needs a number of frames"},
        {"--frames ten", "--frames: needs a number of frames"},
        {"--frames -3", "--frames: needs a number of frames"},
        {"--seed 4294967296", "--seed: needs a number from 0 to 4294967295"},
        {"--window 10x10", "--window: needs a size like 540x960"},
        {"--window 540", "--window: needs a size like 540x960"},
        {"--safe-area 1,2", "--safe-area: "},
        {"--scene", "--scene: needs a file"},
        {"--report", "--report: needs a file"},
        {"--data-dir", "--data-dir: needs a directory"},
        {"--screenshot /tmp/never.png --frames 0", "--screenshot needs at least one frame to draw"},
        {"--autoplay 0", "--autoplay: needs a number of levels"},
        {"--autoplay-style", "--autoplay-style: needs one of best, random, hint"},
        {"--autoplay-style fast", "--autoplay-style: needs one of best, random, hint"},
        {"--level 0", "--level: needs a build index from 1"},
        {"--level", "--level: needs a build index from 1"},
        {"--quality 4", "--quality: needs a quality level from 0 to 3"},
        {"--bogus", "unknown option --bogus"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Boltfall(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2) << c.arguments;
        EXPECT_NE(outcome.output.find("boltfall: " + c.message), std::string::npos)
            << c.arguments << " printed:\n"
            << outcome.output;
        EXPECT_NE(outcome.output.find("usage: boltfall"), std::string::npos)
            << c.arguments << ": the usage follows";
    }
}

TEST_F(Options, HelpListsEveryOption) {
    const Outcome outcome = Boltfall("--help");
    EXPECT_EQ(outcome.exitCode, 0);
    for (const char* option :
         {"--help", "--version", "--headless", "--frames N", "--scene FILE", "--check [FILE...]",
          "--data-dir DIR", "--window WxH", "--fullscreen", "--screenshot FILE", "--safe-area X,Y,W,H",
          "--script FILE", "--report FILE", "--seed N", "--autoplay [LEVELS]", "--autoplay-style STYLE",
          "--level N", "--verbose", "--quality N"})
        EXPECT_NE(outcome.output.find(option), std::string::npos) << option;
}

// The version line is what the manual page and the package are made from: "boltfall VERSION".
TEST_F(Options, VersionPrintsTheBuildsVersionAndExits) {
    const Outcome outcome = Boltfall("--version");
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_EQ(outcome.output, "boltfall " + Engine::Application::Version() + "\n");
}

// The files and folders the options name are checked before anything starts: a wrong one is one
// plain line (exit 2 for a data folder that is a file, a usage error; exit 1 for a file the run
// cannot use, as for a scene that does not load), nothing else runs (no service complains about a
// broken data folder), and nothing is created on the way (no folder for a mistyped screenshot path).
TEST_F(Options, NamedFilesAndFoldersAreCheckedFirstInOnePlainLine) {
    const std::filesystem::path temporary = world.DataDirectory();
    std::ofstream(temporary / "a-file") << "x";
    std::filesystem::create_directories(temporary / "a-folder");
    const std::string file = (temporary / "a-file").string();
    const std::string folder = (temporary / "a-folder").string();
    const std::string missing = (temporary / "missing").string();
    struct Case {
        std::string arguments;
        std::string line;
        int exitCode = 1;
    } cases[] = {
        {"--headless --data-dir " + file, "--data-dir \"" + file + "\": is a file, not a folder", 2},
        {"--headless --scene missing.json " + dataDir, "--scene \"missing.json\": no such file"},
        {"--headless --scene " + folder + " " + dataDir,
         "--scene \"" + folder + "\": is a folder, not a file"},
        {"--frames 2 --screenshot " + missing + "/deeper/shot.png " + dataDir,
         "--screenshot \"" + missing + "/deeper/shot.png\": the folder \"" + missing +
             "/deeper\" does not exist"},
        {"--frames 2 --screenshot " + folder + " " + dataDir,
         "--screenshot \"" + folder + "\": is a folder, not a file"},
        {"--headless --script " + folder + " " + dataDir,
         "--script \"" + folder + "\": is a folder, not a file"},
        {"--headless --script " + missing + ".jsonl " + dataDir,
         "--script \"" + missing + ".jsonl\": no such file"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Boltfall(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(outcome.output, "boltfall: " + c.line + "\n") << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(missing)) << c.arguments << ": a folder was created";
        EXPECT_FALSE(std::filesystem::exists(world.DataDirectory() / "data"))
            << c.arguments << ": the run began";
    }
}

// Routine lines (one per haptic cue) are debug lines: a run shows them only with --verbose.
TEST_F(Options, RoutineLinesShowOnlyWhenVerbose) {
    // Finger 0 grabs a bolt of the sandbox tower (past the haptics cool-down of the level's start)
    // and lifts: one cue for the grab, one for the lift.
    const std::filesystem::path script = world.DataDirectory() / "grab.jsonl";
    std::ofstream(script) << "{\"frame\": 60, \"finger\": 0, \"action\": \"down\", \"x\": 208, \"y\": 412}\n"
                             "{\"frame\": 90, \"finger\": 0, \"action\": \"up\"}\n";
    const std::string run = "--headless --scene scenes/sandbox.json --frames 120 --script " + script.string();
    const Outcome quiet = Boltfall(run + " --data-dir " + (world.DataDirectory() / "quiet").string());
    const Outcome verbose =
        Boltfall(run + " --verbose --data-dir " + (world.DataDirectory() / "verbose").string());
    ASSERT_EQ(quiet.exitCode, 0) << quiet.output;
    ASSERT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_EQ(quiet.output.find("Haptics:"), std::string::npos) << quiet.output;
    EXPECT_NE(verbose.output.find("[debug] Haptics: MediumImpact\n"), std::string::npos) << verbose.output;
    EXPECT_NE(verbose.output.find("[debug] Haptics: LightImpact\n"), std::string::npos) << verbose.output;
}

// Prediction: with no display server a window cannot be shown, so a plain launch says so in one
// line and exits 2 instead of running invisibly; the runs that need no window go on.
TEST_F(Options, WithoutADisplayOnlyRunsThatNeedNoWindowStart) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    const std::filesystem::path png = world.DataDirectory() / "shot.png";
    struct Case {
        std::string arguments;
        int exitCode;
        const char* output;  // the whole output, when given
    } cases[] = {
        {"--frames 5", 2, "boltfall: no display: use --headless, or --screenshot to render off-screen\n"},
        {"--autoplay 1 --frames 5", 2,
         "boltfall: no display: use --headless, or --screenshot to render off-screen\n"},
        {"--headless --frames 5", 0, nullptr},
        {"--screenshot " + png.string() + " --frames 3", 0, nullptr},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Boltfall(c.arguments + " " + dataDir, noDisplay);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.arguments << ": " << outcome.output;
        if (c.output) {
            EXPECT_EQ(outcome.output, c.output) << c.arguments;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(png)) << "--screenshot renders off-screen without a display";
}

TEST_F(Options, ALevelOutsideTheBuildIsAUsageError) {
    const Outcome outcome = Boltfall("--headless --level 100000 " + dataDir);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find("--level 100000 is not a level of the build"), std::string::npos)
        << outcome.output;
}

TEST_F(Options, AHeadlessRunWritesItsReport) {
    const std::filesystem::path file = world.DataDirectory() / "report.json";
    const Outcome outcome = Boltfall("--headless --frames 45 --report " + file.string() + " " + dataDir);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
    std::ifstream in(file);
    const nlohmann::json report = nlohmann::json::parse(in);
    EXPECT_EQ(report["frames"], 45);
    EXPECT_NEAR(report["simulatedSeconds"].get<double>(), 45.0 / 60.0, 1e-4) << "fixed 1/60 s frames";
    EXPECT_GE(report["cpuMillisecondsMax"].get<double>(), report["cpuMillisecondsMedian"].get<double>());
}

}  // namespace
