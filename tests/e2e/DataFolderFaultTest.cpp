// The game played on a data folder that cannot take a write: a real full tmpfs and the same one
// remounted read-only. The level is won all the same (the win screen is reached and the autoplayer
// finishes), the player is told in plain words why the progress was not saved, the writer leaves
// no temporary file behind, and once there is room again the next run saves. Mounting needs
// CAP_SYS_ADMIN (root outside a container); without it the test is skipped and says so.

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/testing/TestWorld.h"

namespace {

namespace fs = std::filesystem;

// A small tmpfs: a few blocks fill it, and nothing the game writes fits once it is full.
constexpr const char* MountOptions = "size=64k";
// Seconds a run may take before it counts as stuck (a run that never shows its win never ends).
constexpr int RunTimeoutSeconds = 120;

// A tmpfs mounted at a folder for the life of the object; unmounted whatever happens after.
class TmpfsMount {
public:
    explicit TmpfsMount(fs::path folder) : _folder(std::move(folder)) {
        fs::create_directories(_folder);
        if (::mount("tmpfs", _folder.c_str(), "tmpfs", 0, MountOptions) == 0) {
            _mounted = true;
        } else {
            _error = std::strerror(errno);
        }
    }
    ~TmpfsMount() {
        // Detached, so a file still open somewhere cannot keep the mount alive after the test.
        if (_mounted)
            ::umount2(_folder.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return _mounted; }
    /// Why mounting failed ("" when it did not).
    const std::string& Error() const { return _error; }
    /// Remounts the folder read-only; "" on success, else why not.
    std::string RemountReadOnly() const {
        if (::mount("tmpfs", _folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, MountOptions) == 0)
            return "";
        return std::strerror(errno);
    }

private:
    fs::path _folder;
    bool _mounted = false;
    std::string _error;
};

// Fills `folder`'s file system to the last byte. Returns the bytes written.
std::size_t Fill(const fs::path& folder) {
    std::ofstream out(folder / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    std::size_t written = 0;
    while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush())
        written += block.size();
    return written;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct GameRun {
    int exitCode = -1;
    std::string report;  // standard output: the JSON summary
    std::string log;     // standard error
};

// The game autoplaying one level on `data`, its report on standard output.
GameRun AutoplayOneLevel(const fs::path& data, const fs::path& scratch) {
    const fs::path out = scratch / "report.json";
    const fs::path err = scratch / "log.txt";
    const std::string command = "timeout " + std::to_string(RunTimeoutSeconds) + " " + BOLTFALL_BINARY +
                                " --headless --autoplay 1 --data-dir '" + data.string() + "' --report - >'" +
                                out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    GameRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.report = ReadAll(out);
    run.log = ReadAll(err);
    return run;
}

// Files of the atomic writer's temporaries in `folder` (".save.json.tmp-<pid>-<n>").
std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(folder, missing)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos)
            found.push_back(name);
    }
    return found;
}

// Checks that `run` won its level and reached the end of the autoplay; `label` names the case.
void ExpectWon(const GameRun& run, const std::string& label) {
    ASSERT_EQ(run.exitCode, 0) << label << ": the run did not finish (124: stuck until the timeout)\n"
                               << run.log;
    const nlohmann::json report = nlohmann::json::parse(run.report, nullptr, /*allow_exceptions*/ false);
    ASSERT_TRUE(report.is_object()) << label << ": no report on standard output: " << run.report;
    EXPECT_EQ(report.value("gameState", ""), "WinGame") << label << ": the win screen was not reached";
    ASSERT_TRUE(report.contains("levels") && report["levels"].size() == 1u) << label << ": " << run.report;
    EXPECT_EQ(report["levels"][0].value("outcome", ""), "won") << label;
    EXPECT_EQ(report.value("coins", 0), 100) << label << ": the level's pay is kept in memory";
}

// Prediction: on a full folder and on a read-only one the level is won as on a good one; the log
// shows the notice the player is shown, naming the cause, and the write's error; no temporary
// file is left; after the filler is removed (and the folder is writable again) a run saves.
TEST(DataFolderFault, AWonLevelIsShownAndThePlayerToldWhyItWasNotSaved) {
    if (!fs::exists(BOLTFALL_BINARY))
        GTEST_SKIP() << "boltfall is not built at " << BOLTFALL_BINARY;
    Engine::Testing::TestWorld world;  // for its temporary directory, removed after the mount goes
    const fs::path data = world.DataDirectory() / "mounted";
    const TmpfsMount mount(data);
    if (!mount.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not permitted here (" << mount.Error()
                     << "; it needs CAP_SYS_ADMIN), so the full and read-only data folder is not tested";
    }

    const std::size_t filled = Fill(data);
    ASSERT_GT(filled, 0u) << "the tmpfs took nothing";
    const GameRun full = AutoplayOneLevel(data, world.DataDirectory());
    ExpectWon(full, "full");
    EXPECT_NE(full.log.find("Shown to the player: Progress could not be saved: the disk is full"),
              std::string::npos)
        << "full: the player is not told\n"
        << full.log;
    EXPECT_NE(full.log.find("No space left on device"), std::string::npos) << "full: the cause is not logged";
    EXPECT_EQ(Temporaries(data), std::vector<std::string>{}) << "full: the writer left a temporary file";
    EXPECT_FALSE(fs::exists(data / "save.json")) << "full: a save file appeared on a full disk";

    fs::remove(data / "filler");
    for (const fs::path& file : {data / "analytics.jsonl", data / "preferences.json"})
        fs::remove(file);
    const std::string remounted = mount.RemountReadOnly();
    ASSERT_EQ(remounted, "") << "cannot remount the tmpfs read-only";
    const GameRun readOnly = AutoplayOneLevel(data, world.DataDirectory());
    ExpectWon(readOnly, "read-only");
    EXPECT_NE(readOnly.log.find("Shown to the player: Progress could not be saved: the storage is read-only"),
              std::string::npos)
        << "read-only: the player is not told\n"
        << readOnly.log;
    EXPECT_NE(readOnly.log.find("Read-only file system"), std::string::npos)
        << "read-only: the cause is not logged";
    EXPECT_TRUE(fs::is_empty(data)) << "read-only: something was written";

    ASSERT_EQ(::mount("tmpfs", data.c_str(), "tmpfs", MS_REMOUNT, MountOptions), 0) << std::strerror(errno);
    const GameRun writable = AutoplayOneLevel(data, world.DataDirectory());
    ExpectWon(writable, "writable again");
    EXPECT_EQ(writable.log.find("Progress could not be saved"), std::string::npos) << writable.log;
    const nlohmann::json save = nlohmann::json::parse(ReadAll(data / "save.json"), nullptr, false);
    ASSERT_TRUE(save.is_object()) << "writable again: no readable save file";
    EXPECT_EQ(save["playerSaveData"].value("money", 0), 100) << "writable again: the win's coins are saved";
}

}  // namespace
