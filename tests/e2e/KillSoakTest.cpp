// The executable killed (SIGKILL) at random moments while the autoplayer plays level after level,
// and started again on the same data folder, as a phone kills a game in the background. After each
// kill the stored state must be one a start can go on from: the level reached never goes back, the
// coins are exactly the pay of the levels reached (no level paid twice, none paid without its
// level), the save file parses, and no temporary file of an earlier process is left once a start
// has read its files. BOLTFALL_KILL_SOAK_KILLS sets the number of kills (default 30; scripts/soak-kill
// runs a few hundred).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/TestWorld.h"

extern char** environ;

namespace {

constexpr std::int32_t CoinsPerLevel = 100;
// Milliseconds a run is given before its kill: long enough that a start has read (and swept) its
// files, short enough that kills land in every phase of a level, wins and their saves included.
constexpr int ShortestRunMs = 300;
constexpr int LongestRunMs = 1600;

int KillCount() {
    const char* text = std::getenv("BOLTFALL_KILL_SOAK_KILLS");
    const int kills = text ? std::atoi(text) : 0;
    return kills > 0 ? kills : 30;
}

pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file, std::string& problem) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nlohmann::json::object();  // not written yet
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const std::exception& error) {
        problem = file.filename().string() + " does not parse: " + error.what();
        return std::nullopt;
    }
}

// What a start would go on from.
struct Stored {
    std::int32_t displayed = 1;  // the later of the preferences' number and the save file's record
    std::int32_t money = 0;
};

std::optional<Stored> ReadStored(const std::filesystem::path& data, std::string& problem) {
    const std::optional<nlohmann::json> prefs = ReadJson(data / "preferences.json", problem);
    const std::optional<nlohmann::json> save = ReadJson(data / "save.json", problem);
    if (!prefs || !save)
        return std::nullopt;
    Stored stored;
    stored.displayed = prefs->value("LevelToLoadDisplayed", 1);
    if (save->contains("levelProgress"))
        stored.displayed =
            std::max(stored.displayed, (*save)["levelProgress"].value("levelToLoadDisplayed", 1));
    if (save->contains("playerSaveData"))
        stored.money = (*save)["playerSaveData"].value("money", 0);
    return stored;
}

// Temporary files of the atomic writer in `data`, with the pid their names carry.
std::vector<std::pair<std::string, pid_t>> Temporaries(const std::filesystem::path& data) {
    std::vector<std::pair<std::string, pid_t>> found;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(data, missing)) {
        const std::string name = entry.path().filename().string();
        const std::size_t at = name.find(".tmp-");
        if (name.empty() || name[0] != '.' || at == std::string::npos)
            continue;
        found.emplace_back(name, static_cast<pid_t>(std::atol(name.c_str() + at + 5)));
    }
    return found;
}

TEST(KillSoak, KilledAtRandomMomentsTheGameNeverLosesALevelNorPaysOneTwice) {
    if (!std::filesystem::exists(BOLTFALL_BINARY))
        GTEST_SKIP() << "boltfall is not built at " << BOLTFALL_BINARY;
    Engine::Testing::TestWorld world;  // for its temporary directory
    const std::filesystem::path data = world.DataDirectory() / "soak";
    const int kills = KillCount();
    std::mt19937 random(20261231);
    std::uniform_int_distribution<int> runMs(ShortestRunMs, LongestRunMs);

    Stored last;
    int midWrite = 0;  // kills that left a temporary file of the killed process
    for (int kill = 0; kill < kills; ++kill) {
        const std::string label = "after kill " + std::to_string(kill + 1);
        const pid_t pid = Spawn({BOLTFALL_BINARY, "--headless", "--autoplay", "100000", "--seed",
                                 std::to_string(kill + 1), "--data-dir", data.string()});
        ASSERT_GT(pid, 0) << "could not start " << BOLTFALL_BINARY;
        std::this_thread::sleep_for(std::chrono::milliseconds(runMs(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        std::string problem;
        const std::optional<Stored> stored = ReadStored(data, problem);
        ASSERT_TRUE(stored) << label << ": " << problem;
        ASSERT_GE(stored->displayed, last.displayed) << label << ": the level went back";
        ASSERT_EQ(stored->money, CoinsPerLevel * (stored->displayed - 1))
            << label << ": " << stored->money << " coins for " << stored->displayed - 1
            << " levels reached (a level paid twice, or paid without its level)";
        for (const auto& [name, owner] : Temporaries(data)) {
            ASSERT_EQ(owner, pid) << label << ": " << name << " of an earlier process outlived the start";
            ++midWrite;
        }
        last = *stored;
    }
    // A last start that ends cleanly removes what the last kill left.
    const pid_t clean = Spawn({BOLTFALL_BINARY, "--headless", "--frames", "30", "--data-dir", data.string()});
    ASSERT_GT(clean, 0);
    int status = 0;
    ::waitpid(clean, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Temporaries(data).empty()) << "a temporary file is left after a clean start";

    std::printf("kill soak: %d kills, %d levels reached and paid (%d coins), %d kills during a write\n",
                kills, last.displayed - 1, last.money, midWrite);
    RecordProperty("kills", kills);
    RecordProperty("levelsReached", last.displayed - 1);
    RecordProperty("killsDuringAWrite", midWrite);
    EXPECT_GT(last.displayed, 1) << "no level was ever won between kills: the runs were too short";
}

}  // namespace
