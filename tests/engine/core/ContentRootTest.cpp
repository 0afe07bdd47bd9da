#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/ContentRoot.h"

namespace fs = std::filesystem;

namespace {

// A throwaway tree laid out like both an installed game and a build folder:
//   prefix/bin/                       the executable's folder (marker written per case)
//   prefix/share/boltfall/build.json  the installed content
//   source/content/build.json         a source tree's content
//   override/build.json               what $BOLTFALL_CONTENT_DIR may name
//   empty/                            a folder without content
class ContentRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("boltfall-content-root-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (const char* folder :
             {"prefix/bin", "prefix/share/boltfall", "source/content", "override", "empty"})
            fs::create_directories(root / folder);
        for (const char* file :
             {"prefix/share/boltfall/build.json", "source/content/build.json", "override/build.json"})
            std::ofstream(root / file) << "{\"scenes\": []}\n";
    }
    void TearDown() override { fs::remove_all(root); }

    void WriteMarker(const std::string& text) {
        std::ofstream(root / "prefix/bin" / Engine::ContentMarkerName) << text;
    }

    fs::path root;
};

// Prediction: the override wins when it holds content, then the marker next to the executable,
// then the installed share/boltfall; a candidate without build.json is passed over and named in
// the problem, and with no candidate left the installed place is returned with a problem.
TEST_F(ContentRootTest, TheOverrideThenTheMarkerThenTheInstalledFolderWin) {
    struct Case {
        const char* label;
        bool environment;           // $BOLTFALL_CONTENT_DIR set
        const char* environmentTo;  // relative to root
        const char* marker;         // marker text ("" for no marker)
        bool installed;             // the installed content is there
        const char* expected;       // relative to root
        bool problem;
        const char* problemNames;  // a place the problem must name ("" for none)
    } cases[] = {
        {"installed only", false, "", "", true, "prefix/share/boltfall", false, ""},
        {"override wins over the installed content", true, "override", "", true, "override", false, ""},
        {"override without content falls through", true, "empty", "", true, "prefix/share/boltfall", false,
         ""},
        {"marker (absolute) wins over the installed content", false, "", "@source/content", true,
         "source/content", false, ""},
        {"marker (relative to its folder)", false, "", "../../source/content\n", true, "source/content",
         false, ""},
        {"override wins over the marker", true, "override", "@source/content", true, "override", false, ""},
        {"marker to a folder without content falls through", false, "", "@empty", true,
         "prefix/share/boltfall", false, ""},
        {"nothing anywhere", true, "empty", "@empty", false, "prefix/share/boltfall", true, "empty"},
    };
    for (const Case& c : cases) {
        fs::remove(root / "prefix/bin" / Engine::ContentMarkerName);
        if (*c.marker) {
            const std::string text =
                c.marker[0] == '@' ? (root / (c.marker + 1)).string() : std::string(c.marker);
            WriteMarker(text);
        }
        if (!c.installed)
            fs::remove(root / "prefix/share/boltfall/build.json");
        const Engine::ContentLookup found = Engine::FindContentRoot(
            {c.environment ? (root / c.environmentTo).string() : "", root / "prefix/bin"});
        EXPECT_EQ(fs::weakly_canonical(found.root), fs::weakly_canonical(root / c.expected)) << c.label;
        EXPECT_EQ(!found.problem.empty(), c.problem) << c.label << ": " << found.problem;
        if (*c.problemNames) {
            EXPECT_NE(found.problem.find((root / c.problemNames).string()), std::string::npos)
                << c.label << ": the problem names every place looked: " << found.problem;
            EXPECT_NE(found.problem.find("BOLTFALL_CONTENT_DIR"), std::string::npos)
                << c.label << ": names the fix";
        }
        if (!c.installed)
            std::ofstream(root / "prefix/share/boltfall/build.json") << "{\"scenes\": []}\n";
    }
}

// Prediction: a set root replaces the search until it is cleared, and clearing finds the run's
// own root again (next to the test executable: the source tree's content, without a problem).
TEST_F(ContentRootTest, ASetRootHoldsUntilCleared) {
    const fs::path previous = Engine::ContentRoot();
    Engine::SetContentRoot({});
    const fs::path found = Engine::ContentRoot();
    EXPECT_TRUE(Engine::ContentRootProblem().empty()) << Engine::ContentRootProblem();
    EXPECT_TRUE(fs::is_regular_file(found / "build.json")) << found;
    Engine::SetContentRoot(root / "override");
    EXPECT_EQ(Engine::ContentRoot(), root / "override");
    Engine::SetContentRoot({});
    EXPECT_EQ(Engine::ContentRoot(), found);
    Engine::SetContentRoot(previous);
}

}  // namespace
