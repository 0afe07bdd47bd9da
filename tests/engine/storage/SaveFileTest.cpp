#include "engine/storage/SaveFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "engine/core/Errors.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/testing/TestWorld.h"

using namespace StorageTestSupport;
using Engine::SaveFile;
using Engine::SaveJson;

namespace {

struct Stats {
    BOLTFALL_SAVED_MEMBERS(Stats, hp, speed)
    std::int32_t hp = 10;
    float speed = 1.5f;
    bool operator==(const Stats&) const = default;
};

class Profile {
public:
    BOLTFALL_SAVED_MEMBERS(Profile, level, name, tutorialDone, stats)

    std::int32_t level = 1;
    std::string name = "player";
    bool tutorialDone = false;
    Stats stats;
    bool operator==(const Profile&) const = default;
};

class SaveFileTest : public ::testing::Test {
protected:
    void TearDown() override { Engine::AtomicFile::ClearInjectedFailure(); }

    std::filesystem::path SavePath() const { return Engine::SaveSettings{}.FilePath(); }
    SaveJson Document() const { return SaveJson::parse(ReadText(SavePath())); }

    Engine::Testing::TestWorld world;
};

TEST_F(SaveFileTest, DefaultFileIsInTheDataDirectory) {
    EXPECT_EQ(SavePath(), world.DataDirectory() / "save.json");
    EXPECT_FALSE(SaveFile::Exists());
    SaveFile::Save("answer", 42);
    EXPECT_TRUE(SaveFile::Exists());
}

TEST_F(SaveFileTest, SavedMembersRoundTripAndOtherKeysAreKept) {
    Profile saved;
    saved.level = 7;
    saved.name = "ana \"quoted\" \u00e9";
    saved.tutorialDone = true;
    saved.stats = {99, 0.25f};
    SaveFile::Save("answer", 42);
    SaveFile::Save("profile", saved);
    SaveFile::Save("other", std::string("kept"));

    Profile loaded;
    SaveFile::Load("profile", loaded);
    EXPECT_EQ(loaded, saved);

    const SaveJson document = Document();
    EXPECT_EQ(document["answer"], 42);
    EXPECT_EQ(document["other"], "kept");
    EXPECT_EQ(document["profile"]["stats"]["hp"], 99);
    EXPECT_EQ(document["profile"].size(), 4u) << "only the declared members are stored";

    // Replacing one key leaves the others as they were.
    saved.level = 8;
    SaveFile::Save("profile", saved);
    EXPECT_EQ(Document()["answer"], 42);
    EXPECT_EQ(Document()["profile"]["level"], 8);
}

TEST_F(SaveFileTest, MissingMembersKeepTheirValuesAndUnknownOnesAreIgnored) {
    WriteText(SavePath(), R"({"profile": {"level": 3, "future": [1, 2]}})");
    Profile loaded;
    loaded.name = "unchanged";
    SaveFile::Load("profile", loaded);
    EXPECT_EQ(loaded.level, 3);
    EXPECT_EQ(loaded.name, "unchanged");
}

// The three load errors are told apart by type and each message names the key and the file. When
// the file, the key or the value as a whole cannot be used the object is left alone; when only
// some members do not fit, every member that does is loaded and the others keep their values.
TEST_F(SaveFileTest, LoadErrorsAreDistinguishableAndKeepEveryMemberThatFits) {
    enum class Expect { FileNotFound, KeyNotFound, Format };
    struct Case {
        const char* what;
        std::optional<std::string> contents;
        Expect expect;
        const char* fragment;
        std::int32_t level;  // after the load; 77 is the value before it
        float speed;         // the same, 1.5 before
    } cases[] = {
        {"no file", std::nullopt, Expect::FileNotFound, "does not exist", 77, 1.5f},
        {"file without the key", R"({"perksSaveData": {"bombs": 3}})", Expect::KeyNotFound, "is not in", 77,
         1.5f},
        {"empty file", "", Expect::Format, "not valid JSON", 77, 1.5f},
        {"truncated JSON", R"({"profile": {"level": 4, "na)", Expect::Format, "not valid JSON", 77, 1.5f},
        {"number beyond a double", R"({"profile": {"level": 4, "stats": {"speed": 1e400}}})", Expect::Format,
         "cannot be read", 77, 1.5f},
        {"nested too deep",
         "{\"profile\": {\"level\": 4, \"junk\": " + std::string(100, '[') + std::string(100, ']') + "}}",
         Expect::Format, "nested deeper than", 77, 1.5f},
        {"a NUL after the document", std::string(R"({"profile": {"level": 4}})") + '\0' + "junk",
         Expect::Format, "NUL byte at offset 25", 77, 1.5f},
        {"bytes after the document", R"({"profile": {"level": 4}} {"profile": {"level": 5}})", Expect::Format,
         "not valid JSON", 77, 1.5f},
        {"top level is an array", R"([1, 2, 3])", Expect::Format, "an array instead of an object", 77, 1.5f},
        {"key holds a number", R"({"profile": 5})", Expect::Format, "expected an object", 77, 1.5f},
        {"member of the wrong type", R"({"profile": {"level": 9, "name": 12}})", Expect::Format,
         "The member \"name\"", 9, 1.5f},
        {"nested member of the wrong type", R"({"profile": {"level": 9, "stats": {"hp": "x", "speed": 3}}})",
         Expect::Format, "\"stats.hp\"", 9, 3.0f},
        {"two members of the wrong type", R"({"profile": {"level": "9", "name": 12, "stats": {"speed": 3}}})",
         Expect::Format, "holds a string, expected a 32-bit integer; the member \"name\" holds", 77, 3.0f},
        {"integer out of 32-bit range", R"({"profile": {"level": 4294967296}})", Expect::Format,
         "32-bit integer", 77, 1.5f},
        {"float where an integer belongs", R"({"profile": {"level": 2.5}})", Expect::Format, "32-bit integer",
         77, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(SavePath());
        if (c.contents)
            WriteText(SavePath(), *c.contents);

        Profile profile;
        profile.level = 77;
        Profile before = profile;
        before.level = c.level;
        before.stats.speed = c.speed;
        try {
            SaveFile::Load("profile", profile);
            ADD_FAILURE() << "loaded without an error";
        } catch (const Engine::SaveFileNotFoundError& error) {
            EXPECT_EQ(c.expect, Expect::FileNotFound) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
        } catch (const Engine::SaveKeyNotFoundError& error) {
            EXPECT_EQ(c.expect, Expect::KeyNotFound) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
        } catch (const Engine::SaveFormatError& error) {
            EXPECT_EQ(c.expect, Expect::Format) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
        }
        EXPECT_EQ(profile, before);

        // Every message names both the key and the file.
        try {
            SaveFile::Load("profile", profile);
        } catch (const Engine::SaveError& error) {
            EXPECT_NE(std::string(error.what()).find("\"profile\""), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(SavePath().string()), std::string::npos) << error.what();
            EXPECT_EQ(error.Key(), "profile");
            EXPECT_EQ(error.File(), SavePath());
        }
    }
}

TEST_F(SaveFileTest, WriterCommitsOnlyWhenAskedAndRefusesUseAfterClose) {
    SaveFile::Save("kept", 1);
    const std::string before = ReadText(SavePath());
    {
        Engine::SaveWriter writer = SaveFile::CreateWriter();
        writer.Write("item.hp", 5);
        writer.Write("kept", 2);
        writer.Close();
    }
    EXPECT_EQ(ReadText(SavePath()), before) << "closing without a commit leaves the file as it was";

    Engine::SaveWriter writer = SaveFile::CreateWriter();
    writer.Write("item.hp", 5);
    writer.Write("item.hp", 6);
    EXPECT_EQ(ReadText(SavePath()), before) << "nothing is written before the commit";
    writer.Commit();
    writer.Close();
    EXPECT_EQ(Document(), SaveJson::parse(R"({"kept": 1, "item.hp": 6})"));
    EXPECT_THROW(writer.Write("late", 1), Engine::InvalidOperationError);
    EXPECT_THROW(writer.Commit(), Engine::InvalidOperationError);
}

TEST_F(SaveFileTest, CommittingAnEmptyWriterCreatesAnEmptyFile) {
    Engine::SaveWriter writer = SaveFile::CreateWriter();
    writer.Commit();
    EXPECT_EQ(Document(), SaveJson::object());
}

// A failed commit names what it was saving; an empty writer has no keys to name, so it says it
// could not write the file rather than "Could not save  to".
TEST_F(SaveFileTest, AFailedCommitNamesItsKeysOrTheFileAlone) {
    struct Case {
        const char* label;
        std::vector<std::string> keys;
        std::string expectedStart;
    };
    const Case cases[] = {
        {"empty writer", {}, "Could not write \""},
        {"one key", {"profile"}, "Could not save \"profile\" to \""},
        {"two keys", {"a", "b"}, "Could not save \"a\", \"b\" to \""},
    };
    for (const Case& test : cases) {
        Engine::SaveWriter writer = SaveFile::CreateWriter();
        for (const std::string& key : test.keys)
            writer.WriteJson(key, 1);
        Engine::AtomicFile::InjectFailureAfter(0);
        try {
            writer.Commit();
            ADD_FAILURE() << test.label << ": the commit should have failed";
        } catch (const Engine::SaveWriteError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(test.expectedStart, 0), 0u)
                << test.label << ": " << error.what();
        }
        Engine::AtomicFile::ClearInjectedFailure();
    }
}

// A file that cannot be parsed is never written over: it is moved aside (and the move logged)
// before the new file takes its place.
TEST_F(SaveFileTest, UnreadableFileIsMovedAsideBeforeAWrite) {
    // A NUL would end the parser's document early and whatever follows it would vanish at this
    // write: the file is unreadable as a whole, and kept aside byte for byte.
    const std::string corrupt[] = {
        "{\"playerSaveData\": {\"money\": 12", "[\"not\", \"an\", \"object\"]", "\x01\x02garbage",
        "{\"playerSaveData\": {\"money\": 12}} trailing",
        std::string("{\"playerSaveData\": {\"money\": 12}}") + '\0' + "{\"more\": 1}"};
    for (const std::string& contents : corrupt) {
        SCOPED_TRACE(contents.substr(0, 40));
        for (const auto& name : FilesStartingWith(world.DataDirectory(), "save.json"))
            std::filesystem::remove(world.DataDirectory() / name);
        WriteText(SavePath(), contents);
        world.Logs().Clear();

        SaveFile::Save("perksSaveData", 3);

        const auto kept = FilesStartingWith(world.DataDirectory(), "save.json.unreadable-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(world.DataDirectory() / kept[0]), contents);
        EXPECT_EQ(Document(), SaveJson::parse(R"({"perksSaveData": 3})"));
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "Moved the unreadable file"));
        EXPECT_TRUE(world.Logs().Contains(kept[0]));
    }
}

struct Wallet {
    BOLTFALL_SAVED_MEMBERS(Wallet, money)
    std::int32_t money = 0;
};

// A file whose object is well formed but one of whose top-level values does not read (a number
// beyond a double, nesting too deep) loses only that value: every other key loads, the bad one
// reports its fault, and the first write keeps a copy of the file before it drops the bad value.
TEST_F(SaveFileTest, OneUnreadableTopLevelValueCostsOnlyItself) {
    // Writing a document back walks it once per nesting level: 100,000 levels would overflow the
    // stack, so such a value is unreadable rather than walked.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string contents;
        const char* fragment;  // in the bad key's load error
    } cases[] = {
        {"a number beyond a double",
         R"({"playerSaveData": {"money": 250}, "stats": {"best": 1e400}, "perksSaveData": 5})",
         "number overflow"},
        {"nesting too deep",
         R"({"playerSaveData": {"money": 250}, "stats": )" + deep + R"(, "perksSaveData": 5})",
         "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& name : FilesStartingWith(world.DataDirectory(), "save.json"))
            std::filesystem::remove(world.DataDirectory() / name);
        WriteText(SavePath(), c.contents);

        Wallet wallet;
        SaveFile::Load("playerSaveData", wallet);
        EXPECT_EQ(wallet.money, 250) << "a good key beside the bad one loads";
        EXPECT_EQ(SaveFile::LoadJson("perksSaveData"), 5);
        try {
            SaveFile::LoadJson("stats");
            ADD_FAILURE() << "the bad value loaded";
        } catch (const Engine::SaveFormatError& error) {
            EXPECT_NE(std::string(error.what()).find("\"stats\""), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.fragment), std::string::npos) << error.what();
        }
        EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").empty())
            << "nothing is moved before a write";

        wallet.money = 350;
        SaveFile::Save("playerSaveData", wallet);
        const auto kept = FilesStartingWith(world.DataDirectory(), "save.json.unreadable-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(ReadText(world.DataDirectory() / kept[0]), c.contents)
            << "the original is kept byte for byte";
        EXPECT_EQ(Document(), SaveJson::parse(R"({"playerSaveData": {"money": 350}, "perksSaveData": 5})"));
        SaveFile::Save("playerSaveData", wallet);
        EXPECT_EQ(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").size(), 1u)
            << "one copy: the new file holds nothing unread";
    }
}

// The file parses, but one value did not load: the first commit replacing that value keeps a copy
// of the whole file, later commits do not.
TEST_F(SaveFileTest, ReplacingAValueThatFailedToLoadKeepsACopyOfTheFileFirst) {
    const std::string original = R"({"profile": {"level": "seven"}, "other": 1})";
    WriteText(SavePath(), original);
    Profile profile;
    EXPECT_THROW(SaveFile::Load("profile", profile), Engine::SaveFormatError);

    SaveFile::Save("other", 2);
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").empty())
        << "other keys are replaced without a copy";

    SaveFile::Save("profile", profile);
    const auto kept = FilesStartingWith(world.DataDirectory(), "save.json.unreadable-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(SaveJson::parse(ReadText(world.DataDirectory() / kept[0]))["profile"]["level"], "seven");
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "Kept a copy of"));
    EXPECT_EQ(Document()["profile"]["level"], 1);
    EXPECT_EQ(Document()["other"], 2);

    SaveFile::Save("profile", profile);
    EXPECT_EQ(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").size(), 1u);
}

// The whole file failed to load, so the caller went on with its default; once the file reads
// again, the first commit replacing that key keeps a copy of the file before writing the default
// over the stored value. Other keys are replaced without a copy.
TEST_F(SaveFileTest, ReplacingAKeyAfterTheWholeFileFailedToLoadKeepsACopyFirst) {
    const std::string original = R"({"wallet": {"money": 500}, "other": 1})";
    struct Case {
        const char* name;
        std::function<void()> failLoad;  // makes the next load of the good file fail
        std::function<void()> healFile;  // the file reads fine again
    };
    const Case cases[] = {
        {"read failure", [] { Engine::AtomicFile::InjectReadFailures(1); }, [] {}},
        {"parse failure", [&] { WriteText(SavePath(), "{\"wallet\": {\"mon"); },
         [&] { WriteText(SavePath(), original); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& name : FilesStartingWith(world.DataDirectory(), "save.json"))
            std::filesystem::remove(world.DataDirectory() / name);
        WriteText(SavePath(), original);

        c.failLoad();
        Wallet wallet;
        EXPECT_THROW(SaveFile::Load("wallet", wallet), Engine::SaveFormatError);
        EXPECT_EQ(wallet.money, 0);
        c.healFile();

        SaveFile::Save("other", 2);
        EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").empty());

        SaveFile::Save("wallet", wallet);
        const auto kept = FilesStartingWith(world.DataDirectory(), "save.json.unreadable-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(SaveJson::parse(ReadText(world.DataDirectory() / kept[0]))["wallet"]["money"], 500);
        EXPECT_EQ(Document()["wallet"]["money"], 0);
        EXPECT_EQ(Document()["other"], 2);

        SaveFile::Save("wallet", wallet);
        EXPECT_EQ(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").size(), 1u)
            << "only the first replacement keeps a copy";
    }
}

// A file the file system refuses to read may hold good progress: the commit raises and neither
// replaces nor moves it; the next commit, once it reads, keeps every other key.
TEST_F(SaveFileTest, ReadFailureOnCommitRaisesAndLeavesTheFileAlone) {
    const std::string original = R"({"wallet": {"money": 500}, "other": 1})";
    WriteText(SavePath(), original);

    Engine::AtomicFile::InjectReadFailures(1);
    try {
        SaveFile::Save("perks", 3);
        ADD_FAILURE() << "the commit went ahead without reading the file";
    } catch (const Engine::SaveWriteError& error) {
        EXPECT_EQ(error.Key(), "perks");
        EXPECT_NE(std::string(error.what()).find("Could not read"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadText(SavePath()), original);
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").empty());

    SaveFile::Save("perks", 3);
    EXPECT_EQ(Document(), SaveJson::parse(R"({"wallet": {"money": 500}, "other": 1, "perks": 3})"));
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), "save.json.unreadable-").empty());
}

TEST_F(SaveFileTest, SecondMoveAsideInTheSameSecondKeepsBothCopies) {
    WriteText(SavePath(), "first broken");
    SaveFile::Save("a", 1);
    WriteText(SavePath(), "second broken");
    SaveFile::Save("a", 2);
    auto kept = FilesStartingWith(world.DataDirectory(), "save.json.unreadable-");
    ASSERT_EQ(kept.size(), 2u);
    std::vector<std::string> contents = {ReadText(world.DataDirectory() / kept[0]),
                                         ReadText(world.DataDirectory() / kept[1])};
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken", "second broken"}));
}

// A write that fails at any point raises SaveWriteError and the previous file stays byte for byte,
// with no temporary file left behind.
TEST_F(SaveFileTest, FailedWriteLeavesTheOldFileIntact) {
    Profile profile;
    SaveFile::Save("profile", profile);
    const std::string before = ReadText(SavePath());
    profile.level = 50;
    for (std::size_t failAfter : {std::size_t{0}, std::size_t{1}, before.size() / 2, before.size() * 4}) {
        SCOPED_TRACE(failAfter);
        Engine::AtomicFile::InjectFailureAfter(failAfter);
        EXPECT_THROW(SaveFile::Save("profile", profile), Engine::SaveWriteError);
        EXPECT_EQ(ReadText(SavePath()), before);
        EXPECT_EQ(FilesStartingWith(world.DataDirectory(), ".save.json.tmp").size(), 0u);
    }
    SaveFile::Save("profile", profile);
    EXPECT_EQ(Document()["profile"]["level"], 50) << "the hook fails one write only";
}

// A writer killed between creating its temporary file and the rename leaves the file behind. The
// first write of a process removes those of processes that are gone (and those bearing its own pid,
// left by an earlier process of that number), keeps those of processes still running, and passes
// over a temporary name that is still taken.
TEST_F(SaveFileTest, StaleTemporariesAreRemovedAndTakenNamesPassedOver) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string own = std::to_string(::getpid());
    const std::string live = std::to_string(::getppid());
    auto temporary = [&](const std::string& pid, int counter) {
        return ".save.json.tmp-" + pid + "-" + std::to_string(counter);
    };
    for (int counter = 0; counter < 40; ++counter) {
        WriteText(world.DataDirectory() / temporary(own, counter), "torn");
        WriteText(world.DataDirectory() / temporary(std::to_string(gone), counter), "torn");
    }
    WriteText(world.DataDirectory() / temporary(live, 0), "being written");
    WriteText(world.DataDirectory() / ".save.json.tmp-notapid", "someone else's");

    SaveFile::Save("a", 1);
    EXPECT_EQ(Document(), SaveJson::parse(R"({"a": 1})"));
    std::vector<std::string> left = FilesStartingWith(world.DataDirectory(), ".save.json.tmp-");
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = {".save.json.tmp-notapid", temporary(live, 0)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected) << "only the temporaries of running processes and names that are not ours stay";
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "Removed 80 temporary file(s)"));

    // Later writes of this process find their next names taken and go on to free ones.
    for (int counter = 0; counter < 40; ++counter)
        WriteText(world.DataDirectory() / temporary(own, counter), "taken");
    for (std::int32_t value = 2; value < 6; ++value) {
        SCOPED_TRACE(value);
        SaveFile::Save("a", value);
        EXPECT_EQ(Document()["a"], value);
    }
}

TEST_F(SaveFileTest, UncreatableFolderRaises) {
    // A folder below a regular file cannot be created, even by a privileged user.
    const std::filesystem::path blocker = world.DataDirectory() / "blocker";
    WriteText(blocker, "x");
    Engine::SaveSettings settings{blocker / "sub" / "save.json"};
    EXPECT_THROW(SaveFile::Save("a", 1, settings), Engine::SaveWriteError);
    EXPECT_EQ(ReadText(blocker), "x");
}

TEST_F(SaveFileTest, ReadOnlyFolderRaisesAndKeepsTheFile) {
    SaveFile::Save("a", 1);
    const std::string before = ReadText(SavePath());
    if (!MakeReadOnly(world.DataDirectory())) {
        MakeWritable(world.DataDirectory());
        GTEST_SKIP() << "this user can write into read-only folders";
    }
    try {
        SaveFile::Save("a", 2);
        ADD_FAILURE() << "wrote into a read-only folder";
    } catch (const Engine::SaveWriteError& error) {
        EXPECT_NE(std::string(error.what()).find(SavePath().string()), std::string::npos) << error.what();
    }
    MakeWritable(world.DataDirectory());
    EXPECT_EQ(ReadText(SavePath()), before);
}

// A process killed at an arbitrary moment of a stream of saves leaves a file that parses and holds
// one of the values it wrote.
TEST_F(SaveFileTest, KilledWriterNeverLeavesATornFile) {
    const std::filesystem::path file = world.DataDirectory() / "kill.json";
    const Engine::SaveSettings settings{file};
    SaveFile::Save("padding", std::string(4096, 'p'), settings);
    SaveFile::Save("counter", 0, settings);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                for (std::int32_t value = 1;; ++value)
                    SaveFile::Save("counter", value, settings);
            } catch (...) {
            }
            ::_exit(1);
        }
        ::usleep(static_cast<useconds_t>(500 + round * 700));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const SaveJson document = SaveJson::parse(ReadText(file), nullptr, false);
        ASSERT_TRUE(document.is_object()) << "round " << round << ": torn file";
        EXPECT_TRUE(document["counter"].is_number_integer());
        EXPECT_EQ(document["padding"].get<std::string>().size(), 4096u);
    }
}

}  // namespace

namespace {

// A stored float beyond the float range is a fault of that member (converting it would be
// undefined); the members around it still load.
TEST_F(SaveFileTest, AFloatBeyondTheFloatRangeIsAFaultOfItsMember) {
    WriteText(SavePath(), R"({"profile": {"level": 4, "stats": {"hp": 3, "speed": 1e300}}})");
    Profile profile;
    try {
        SaveFile::Load("profile", profile);
        ADD_FAILURE() << "loaded without an error";
    } catch (const Engine::SaveFormatError& error) {
        EXPECT_NE(std::string(error.what()).find("\"stats.speed\""), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("float range"), std::string::npos) << error.what();
    }
    EXPECT_EQ(profile.level, 4) << "the members that fit load";
    EXPECT_EQ(profile.stats.hp, 3);
    EXPECT_EQ(profile.stats.speed, 1.5f) << "the member that does not keeps its value";
}

}  // namespace
