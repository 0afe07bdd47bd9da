/*
 * Tests the content under BOLTFALL_CONTENT_DIR in process, through the engine's checker and scene
 * manager, and then the executable from outside, by its exit codes and printed lines. The
 * in-process tests share only the content root. The command-line tests pass through one helper
 * that runs a shell command and waits for it to end, and their fixture skips them when the binary
 * does not exist. The files they write go under the data directory of the fixture's world.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/TypeRegistry.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"

namespace ContentTests {
namespace {

const std::filesystem::path ContentRoot = BOLTFALL_CONTENT_DIR;

TEST(ShippedContent, EverySceneAndPrefabChecksClean) {
    // Problems are joined into one string so that a failure shows each of them, not just the
    // first.
    std::string lines;
    for (const Engine::ContentProblem& problem : Engine::ContentChecker(ContentRoot).Check()) {
        lines += problem.Line() + "\n";
    }
    EXPECT_EQ(lines, "");
}

TEST(ShippedContent, EveryBuildSceneLoadsIntoTheRunningGame) {
    Engine::Testing::TestWorld world;
    Engine::SceneManager& scenes = world.GetWorld().GetSystem<Engine::SceneManager>();
    scenes.SetContentRoot(ContentRoot);
    ASSERT_GE(scenes.SceneCountInBuild(), 1);
    for (std::int32_t index = 0; index < scenes.SceneCountInBuild(); ++index) {
        // Scenes loaded earlier must stay in the world, since the counts below expect to find
        // every build index. An operation still unfinished after three frames ends the test.
        auto operation = scenes.LoadSceneAsync(index);
        world.Step(3);
        ASSERT_TRUE(operation->IsDone()) << "build index " << index;
        EXPECT_EQ(operation->Error(), "") << "build index " << index;
    }
    world.Step(10);
    // Each build scene is in once; the only other one may be the level the first scene's own loader
    // adds by itself once its loading panel is up long enough (the saved level, build index 1 in a
    // fresh data directory), which a long build gives it the frames for.
    std::map<std::int32_t, int> loaded;
    for (const Engine::Scene* scene : world.GetWorld().Scenes())
        ++loaded[scene->BuildIndex()];
    for (std::int32_t index = 0; index < scenes.SceneCountInBuild(); ++index) {
        // Index 1 is compared with its own count, which always holds; the two checks after the
        // loop bound it to 1 or 2.
        const int expected = index == 1 ? loaded[1] : 1;
        EXPECT_EQ(loaded[index], expected) << "build index " << index;
    }
    EXPECT_GE(loaded[1], 1) << "build index 1";
    EXPECT_LE(loaded[1], 2) << "build index 1";
    // The lookups above gave each build index a key, even at count zero, so a greater size means
    // some other index is loaded: with build indices 0 to 2, a scene at -1 would make the size 4.
    EXPECT_EQ(loaded.size(), static_cast<std::size_t>(scenes.SceneCountInBuild()))
        << "scenes outside the build";
}

TEST(ShippedContent, FirstSceneHoldsTheRoutineRunner) {
    const Engine::ComponentType* runner = Engine::TypeRegistry::Find("CoreTemplate.Scripts.CoroutineRunner");
    if (!runner)
        GTEST_SKIP() << "CoreTemplate.Scripts.CoroutineRunner is not built into this executable yet";
    Engine::Testing::TestWorld world;
    Engine::SceneManager& scenes = world.GetWorld().GetSystem<Engine::SceneManager>();
    scenes.SetContentRoot(ContentRoot);
    Engine::Scene& first = scenes.LoadScene(0);
    // The first scene holds more than the runner (the loader, the game-state controller); the
    // runner is a root object of its own there, so it lives as long as the first scene.
    std::size_t runners = 0;
    // Only components on the roots themselves count; a runner moved onto a child object would give
    // 0 here.
    for (Engine::SceneObject* root : first.RootObjects()) {
        for (const auto& component : root->Components())
            runners += component->TypeName() == "CoreTemplate.Scripts.CoroutineRunner" ? 1 : 0;
    }
    EXPECT_EQ(runners, 1u);
}

// --- The executable ---------------------------------------------------------------------------

struct RunResult {
    // Stays -1 when the command cannot be started, a value no test expects.
    int exitCode = -1;
    std::string output;
};

// The arguments go unquoted through the shell, which splits them at spaces. Standard error is
// dropped, so `output` holds standard output alone.
RunResult RunBoltfall(const std::string& arguments) {
    RunResult result;
    const std::string command = std::string(BOLTFALL_BINARY) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[512];
    // A line longer than 511 characters arrives in pieces, which appending joins again.
    while (std::fgets(buffer, sizeof buffer, pipe))
        result.output += buffer;
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be extracted; anything
    // but a normal exit becomes -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BOLTFALL_BINARY))
            GTEST_SKIP() << "boltfall is not built at " << BOLTFALL_BINARY;
    }
    Engine::Testing::TestWorld world;  // for its temporary directory
};

TEST_F(CommandLine, ExitCodesOfRunsChecksAndUsageErrors) {
    const std::string dataDir = "--data-dir " + (world.DataDirectory() / "data").string();
    // Expected codes: 0 for success, 2 for a malformed command line (an unknown option, or
    // --frames without its number), 1 for a well-formed one whose scene file is absent, as
    // none.json is never written.
    struct Case {
        std::string arguments;
        int exitCode;
    } cases[] = {
        {"--headless --frames 10 " + dataDir, 0},
        {"--check", 0},
        {"--help", 0},
        {"--bogus", 2},
        {"--frames", 2},
        {"--headless --frames 1 --scene " + (world.DataDirectory() / "none.json").string() + " " + dataDir,
         1},
    };
    for (const Case& test : cases)
        EXPECT_EQ(RunBoltfall(test.arguments).exitCode, test.exitCode) << test.arguments;
}

TEST_F(CommandLine, CheckPrintsOneLinePerProblemOfABrokenCopy) {
    const std::filesystem::path broken = world.DataDirectory() / "broken.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // executable reads it.
    std::ofstream(broken)
        << R"({"objects": [{"name": "Runner", "components": [{"type": "Game.Nope"}]}, {"name": "B", "layer": "Lava"}]})";
    const RunResult result = RunBoltfall("--check " + broken.string());
    EXPECT_EQ(result.exitCode, 1);
    // The whole output is compared, so an extra line or a different order of the two problems
    // fails too.
    EXPECT_EQ(result.output,
              broken.generic_string() + ": Runner: components[0].type: unknown component type 'Game.Nope'\n" +
                  broken.generic_string() + ": B: layer: layer 'Lava' is not declared in settings.json\n");
}

TEST_F(CommandLine, SceneOptionRunsAGivenFileHeadless) {
    const std::filesystem::path scene = world.DataDirectory() / "tiny.json";
    std::ofstream(scene) << R"({"objects": [{"name": "Only"}]})";
    const RunResult result = RunBoltfall("--headless --frames 3 --scene " + scene.string() + " --data-dir " +
                                         (world.DataDirectory() / "data").string());
    EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace ContentTests
