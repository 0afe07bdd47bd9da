/*
 * Runs the content checker over a small content folder and compares the problem lines it gives
 * with exact expected text. The fixture writes a build list, two scenes and two prefabs without
 * problems; a test then overwrites what it needs, calls Check with a file list or with none, and
 * turns the result into strings with Lines. Extra checks are registered statically and outlive any
 * one checker, so TearDown takes them out again.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/scene/ContentChecker.h"
#include "engine/scene/SceneFixture.h"

namespace SceneTests {
namespace {

std::vector<std::string> Lines(const std::vector<Engine::ContentProblem>& problems) {
    std::vector<std::string> lines;
    for (const Engine::ContentProblem& problem : problems)
        lines.push_back(problem.Line());
    return lines;
}

class ContentCheckerTest : public SceneFixture {
protected:
    // Later tests lean on two details here: Bolt's Probe is given no fields, which trips an extra
    // check, and nut.json is placed by no scene, which shows that prefabs are found without being
    // used.
    void SetUp() override {
        SceneFixture::SetUp();
        Write("build.json", R"({"scenes": ["scenes/first.json", "scenes/level.json"]})");
        Write("scenes/first.json", R"({"objects": [{"name": "Runner"}]})");
        Write("scenes/level.json", R"({"objects": [
            {"name": "Crate", "components": [{"type": "SceneTests.Probe", "fields": {"count": 2}}]},
            {"prefab": "prefabs/bolt.json"}]})");
        Write("prefabs/bolt.json",
              R"({"objects": [{"name": "Bolt", "components": [{"type": "SceneTests.Probe"}]}]})");
        Write("prefabs/parts/nut.json", R"({"objects": [{"name": "Nut"}]})");
    }
    // Runs after every test, also those that added no check, so removing a name that is not
    // registered has to be harmless. A check added under a new name needs its own line here, or it
    // would run in the tests that follow.
    void TearDown() override {
        Engine::ContentChecker::RemoveCheck("probes count");
        Engine::ContentChecker::RemoveCheck("scratch folder");
        SceneFixture::TearDown();
    }
};

TEST_F(ContentCheckerTest, CleanContentHasNoProblemsAndTheDefaultCoversBuildAndPrefabs) {
    Engine::ContentChecker checker(content);
    std::vector<Engine::ContentProblem> problems;
    std::vector<std::string> names;
    for (const auto& file : checker.DefaultFiles(problems))
        names.push_back(file.lexically_relative(content).generic_string());
    EXPECT_EQ(names, (std::vector<std::string>{"scenes/first.json", "scenes/level.json", "prefabs/bolt.json",
                                               "prefabs/parts/nut.json"}));
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(checker.Check().empty());
    EXPECT_EQ(GetWorld().Scenes().size(), 0u) << "checking loads nothing into the running world";
}

// Field values are reported after the structure of the whole file: Crate's count and target follow
// the missing prefab although Crate stands first. A prefab that is not found gives no name, so its
// file stem, gone, stands in the object path.
TEST_F(ContentCheckerTest, ReportsEveryProblemOfEveryFile) {
    Write("scenes/level.json", R"({"objects": [
        {"name": "Crate", "layer": "Lava", "components": [{"type": "SceneTests.Probe",
            "fields": {"count": "two", "target": "ghost"}}]},
        {"prefab": "prefabs/gone.json"}]})");
    Write("prefabs/parts/nut.json", R"({"objects": [{"name": "Nut"}, {"name": "Extra"}]})");
    const std::vector<std::string> lines = Lines(Engine::ContentChecker(content).Check());
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "scenes/level.json: Crate: layer: layer 'Lava' is not declared in settings.json",
                  "scenes/level.json: gone: prefab: prefab 'prefabs/gone.json' not found",
                  "scenes/level.json: Crate: SceneTests.Probe.count: expected an integer, got a string",
                  "scenes/level.json: Crate: SceneTests.Probe.target: dangling reference: no object with id "
                  "'ghost' in this file",
                  "prefabs/parts/nut.json: -: objects: a prefab holds exactly one root object, found 2"}));
}

// Values of the right type that no body in the world can have are flagged with file, object and
// field: non-finite placements, flat or mirrored scales, negative or infinite masses, negative
// collider sizes. Zero masses and sizes, and infinite sizes, are allowed.
TEST_F(ContentCheckerTest, FlagsPlacementsAndPhysicalValuesNoBodyCanHave) {
    // JSON has no literal for infinity, so it is written as a string. Inner is nested to show the
    // full object path, and Fine holds the permitted edge values, so it must add no line.
    Write("scenes/level.json", R"({"objects": [
        {"name": "Far", "transform": {"position": ["Infinity", 0, 0]}},
        {"name": "Turned", "transform": {"rotation": [0, "-Infinity", 0]}},
        {"name": "Flat", "transform": {"scale": [1, 0, 1]}},
        {"name": "Mirror", "children": [{"name": "Inner", "transform": {"scale": [-1, 1, 1]}}]},
        {"name": "Heavy", "components": [{"type": "Engine.RigidBody", "fields": {"mass": "Infinity"}}]},
        {"name": "Light", "components": [{"type": "Engine.RigidBody", "fields": {"mass": -1}}]},
        {"name": "Box", "components": [{"type": "Engine.BoxCollider", "fields": {"size": [1, -1, 1]}}]},
        {"name": "Ball", "components": [{"type": "Engine.SphereCollider", "fields": {"radius": -0.5}}]},
        {"name": "Pill", "components": [{"type": "Engine.CapsuleCollider", "fields": {"height": -2}}]},
        {"name": "Fine", "transform": {"position": [1e30, 0, -3], "scale": [0.001, 2, 3]}, "components": [
            {"type": "Engine.BoxCollider", "fields": {"size": [0, 1, "Infinity"]}},
            {"type": "Engine.RigidBody", "fields": {"mass": 0}}]}]})");
    const std::vector<std::string> lines =
        Lines(Engine::ContentChecker(content).Check({"scenes/level.json"}));
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "scenes/level.json: Far: transform.position: must be finite, got (inf, 0, 0)",
                  "scenes/level.json: Turned: transform.rotation: must be finite, got (0, -inf, 0)",
                  "scenes/level.json: Flat: transform.scale: must be above zero on every axis, got (1, 0, 1)",
                  "scenes/level.json: Mirror/Inner: transform.scale: must be above zero on every axis, got "
                  "(-1, 1, 1)",
                  "scenes/level.json: Heavy: Engine.RigidBody.mass: must be finite, got \"Infinity\"",
                  "scenes/level.json: Light: Engine.RigidBody.mass: must not be negative, got -1",
                  "scenes/level.json: Box: Engine.BoxCollider.size: must not be negative, got [1,-1,1]",
                  "scenes/level.json: Ball: Engine.SphereCollider.radius: must not be negative, got -0.5",
                  "scenes/level.json: Pill: Engine.CapsuleCollider.height: must not be negative, got -2"}));
}

// The undeclared tag put into level.json would give a line if that file were checked; its absence
// shows that a given list replaces the default one.
TEST_F(ContentCheckerTest, ChecksGivenFilesOnlyAndNamesMissingOnes) {
    Write("scenes/level.json", R"({"objects": [{"name": "Crate", "tag": "Lava"}]})");
    const std::vector<std::string> lines =
        Lines(Engine::ContentChecker(content).Check({"scenes/first.json", "scenes/missing.json"}));
    EXPECT_EQ(lines, (std::vector<std::string>{"scenes/missing.json: -: -: file not found"}));
}

// Bolt is reported twice because it is built twice, once as an instance in level.json and once
// from its own file. Crate counts 2 and passes.
TEST_F(ContentCheckerTest, ExtraChecksRunOnCleanlyLoadedFilesWithAwakeComponents) {
    Engine::ContentChecker::AddCheck("probes count", [](const Engine::CheckedFile& file) {
        for (Probe* probe : file.GetWorld().FindAll<Probe>(Engine::Include::Inactive)) {
            // Asking for exactly one Awake call makes the test fail if the components were not
            // woken, since then nothing would be reported.
            if (probe->awakeCalls == 1 && probe->count == 0) {
                file.Report(probe->Owner(), "SceneTests.Probe.count", "a probe must count something");
            }
        }
    });
    const std::vector<std::string> lines = Lines(Engine::ContentChecker(content).Check());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "scenes/level.json: Bolt: SceneTests.Probe.count: a probe must count something",
                         "prefabs/bolt.json: Bolt: SceneTests.Probe.count: a probe must count something"}));
}

// Components woken by a check write into a fresh folder of the check's own, which goes afterwards;
// a folder that merely looks like one is left alone.
TEST_F(ContentCheckerTest, ScratchDataFolderIsFreshAndOnlyItIsRemoved) {
    namespace fs = std::filesystem;
    // Carries this process's id and exists before the first check, so a checker that settled for a
    // name built from the id alone would run into it.
    const fs::path lookalike = fs::temp_directory_path() / ("boltfall-check-" + std::to_string(::getpid()));
    fs::create_directories(lookalike);
    std::ofstream(lookalike / "keep.txt") << "someone else's";

    const fs::path playerData = Engine::Application::DataDirectory();
    std::vector<fs::path> seen;
    std::vector<bool> freshWhenSeen;
    // Captures locals by reference and stays registered until TearDown, so no check may run after
    // this test body returns.
    Engine::ContentChecker::AddCheck("scratch folder", [&](const Engine::CheckedFile&) {
        const fs::path data = Engine::Application::DataDirectory();
        seen.push_back(data);
        // Looked at before the write below, which would make the folder non-empty.
        freshWhenSeen.push_back(fs::is_directory(data) && fs::is_empty(data));
        std::ofstream(data / "written.txt") << "by a woken component";
    });
    // Two runs with one file each give two calls. The first leaves written.txt in its folder, so
    // the second finds an empty one only if nothing is carried over.
    EXPECT_TRUE(Engine::ContentChecker(content).Check({"scenes/first.json"}).empty());
    EXPECT_TRUE(Engine::ContentChecker(content).Check({"scenes/first.json"}).empty());

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(freshWhenSeen, (std::vector<bool>{true, true}));
    for (const fs::path& data : seen) {
        EXPECT_NE(data, playerData);
        EXPECT_NE(data, lookalike);
        EXPECT_FALSE(fs::exists(data)) << data << " is left behind";
    }
    EXPECT_EQ(Engine::Application::DataDirectory(), playerData);
    EXPECT_TRUE(fs::exists(lookalike / "keep.txt")) << "a folder the check did not make was removed";
    fs::remove_all(lookalike);
}

// TMPDIR names a missing folder, so there is no place for a scratch folder. The checker must then
// give up with a single problem that is tied to no file, object or field, hence the three dashes.
TEST_F(ContentCheckerTest, NoScratchFolderMeansNoCheckAndAClearProblem) {
    const char* previous = std::getenv("TMPDIR");
    // Copied because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = previous ? previous : "";
    ::setenv("TMPDIR", (content / "no-such-folder").c_str(), 1);
    bool ran = false;
    Engine::ContentChecker::AddCheck("scratch folder", [&](const Engine::CheckedFile&) { ran = true; });
    const std::vector<std::string> lines =
        Lines(Engine::ContentChecker(content).Check({"scenes/first.json"}));
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave later tests without a temporary folder. A variable that was not set is removed, not
    // set to an empty string.
    if (previous) {
        ::setenv("TMPDIR", saved.c_str(), 1);
    } else {
        ::unsetenv("TMPDIR");
    }
    ASSERT_EQ(lines.size(), 1u);
    // Searching with rfind from position 0 tests for a prefix, which leaves the reason after the
    // last colon free to differ between systems.
    EXPECT_EQ(lines[0].rfind("-: -: -: cannot check content: cannot find the temporary folder: ", 0), 0u)
        << lines[0];
    EXPECT_FALSE(ran) << "components would have woken with the player's data folder";
}

}  // namespace
}  // namespace SceneTests
