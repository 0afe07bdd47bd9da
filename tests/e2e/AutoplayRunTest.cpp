// The executable's --autoplay: a headless run plays every level of the build once and reports
// each, the same way every time for the same seed (on a copy of the content folder whose build is
// the first scene and the shipped build's first RunLevels levels, so the run stays short however
// long the build grows; tests/e2e/AutoplayTest.cpp wins every shipped level), and --level starts
// where it says.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/BuildList.h"
#include "engine/testing/TestWorld.h"

namespace {

/// Levels of the shipped build that the every-level run plays.
constexpr int RunLevels = 10;

int RunCommand(const std::string& command) {
    const int status = std::system((command + " 2>/dev/null").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

class AutoplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(BOLTFALL_BINARY))
            GTEST_SKIP() << "boltfall is not built at " << BOLTFALL_BINARY;
        levels =
            Engine::BuildList::Load(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "build.json").Count() - 1;
    }
    // A copy of the content folder whose build lists the first scene and the shipped build's
    // first `count` levels; the count of levels it holds is left in `levels`.
    std::filesystem::path ShortBuild(int count) {
        const std::filesystem::path shipped(BOLTFALL_CONTENT_DIR);
        const std::filesystem::path copy = world.DataDirectory() / "content";
        std::filesystem::copy(shipped, copy, std::filesystem::copy_options::recursive);
        const Engine::BuildList build = Engine::BuildList::Load(shipped / "build.json");
        nlohmann::json scenes = nlohmann::json::array();
        for (std::int32_t i = 0; i < std::min(build.Count(), count + 1); ++i)
            scenes.push_back(build.ScenePath(i));
        std::ofstream(copy / "build.json") << nlohmann::json{{"scenes", scenes}}.dump();
        levels = static_cast<int>(scenes.size()) - 1;
        return copy;
    }
    // A headless autoplay in a data directory of its own (of the content folder `content`, when
    // given); returns its report.
    nlohmann::json Run(const std::string& name, const std::string& options,
                       const std::filesystem::path& content = {}) {
        const std::filesystem::path data = world.DataDirectory() / name;
        const std::filesystem::path report = world.DataDirectory() / (name + ".json");
        const std::string environment =
            content.empty() ? "" : "BOLTFALL_CONTENT_DIR=" + content.string() + " ";
        EXPECT_EQ(RunCommand(environment + std::string(BOLTFALL_BINARY) + " --headless --autoplay " +
                             options + " --data-dir " + data.string() + " --report " + report.string()),
                  0)
            << name;
        return std::filesystem::exists(report) ? ReadJson(report) : nlohmann::json::object();
    }

    Engine::Testing::TestWorld world;  // for its temporary directory
    int levels = 0;
};

TEST_F(AutoplayRun, PlaysEveryLevelOnceAndReportsEachTheSameWayEveryTime) {
    const std::filesystem::path content = ShortBuild(RunLevels);
    const nlohmann::json first = Run("first", "--seed 7", content);
    const nlohmann::json second = Run("second", "--seed 7", content);
    ASSERT_TRUE(first.contains("levels")) << first.dump();
    ASSERT_EQ(first["levels"].size(), static_cast<std::size_t>(levels)) << first["levels"].dump();
    for (int i = 0; i < levels; ++i) {
        const nlohmann::json& level = first["levels"][i];
        EXPECT_EQ(level["level"], i + 1) << level.dump();
        EXPECT_EQ(level["displayed"], i + 1) << level.dump();
        EXPECT_EQ(level["outcome"], "won") << level.dump();
    }
    EXPECT_EQ(first["coins"], 100 * levels);
    EXPECT_EQ(first["gameState"], "WinGame") << "it stops on the last win screen";
    EXPECT_EQ(first["levels"], second["levels"]) << "the same seed plays the same";
    // The memory figure of each level stands apart from "levels", which a seed reproduces exactly.
    ASSERT_EQ(first.value("residentKilobytesByLevel", nlohmann::json::array()).size(),
              static_cast<std::size_t>(levels))
        << first.dump();
    for (int i = 0; i < levels; ++i)
        EXPECT_GT(first["residentKilobytesByLevel"][i].get<std::int64_t>(), 0) << "level " << i + 1;
    EXPECT_EQ(first["frames"], second["frames"]);

    // What the run left behind: the wallet in the save file and one progression event per level.
    const nlohmann::json save = ReadJson(world.DataDirectory() / "first" / "save.json");
    EXPECT_NE(save.dump().find("\"money\":" + std::to_string(100 * levels)), std::string::npos)
        << save.dump();
    std::ifstream analytics(world.DataDirectory() / "first" / "analytics.jsonl");
    int completes = 0;
    for (std::string line; std::getline(analytics, line);)
        completes += nlohmann::json::parse(line)["status"] == "Complete";
    EXPECT_EQ(completes, levels);
}

TEST_F(AutoplayRun, StartsAtTheLevelAsked) {
    const nlohmann::json report = Run("last", "1 --level " + std::to_string(levels));
    ASSERT_EQ(report["levels"].size(), 1u) << report.dump();
    EXPECT_EQ(report["levels"][0]["level"], levels);
    EXPECT_EQ(report["levels"][0]["outcome"], "won");
}

}  // namespace
