/*
 * Checks a static key-value store that holds its values in memory and writes them to
 * preferences.json in the current data directory. Each test creates a TestWorld before touching
 * the store, since the world decides which file the store belongs to. Expectations look at both
 * sides: the getters show what is in memory, while direct reads of the file show what was really
 * written. Read and write failures are injected through AtomicFile to check that neither the old
 * file nor the unsaved changes are lost.
 */
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/testing/TestWorld.h"

using namespace StorageTestSupport;
using Engine::Preferences;

namespace {

// Parses the file on disk without going through the store, so it sees only what has been written.
// Comparing parsed values also makes formatting and key order irrelevant.
nlohmann::json FileOf(const Engine::Testing::TestWorld& world) {
    return nlohmann::json::parse(ReadText(world.DataDirectory() / "preferences.json"));
}

class PreferencesTest : public ::testing::Test {
protected:
    // Injected failures are static state. A test that stops at a failed ASSERT would otherwise
    // pass its remaining failures on to the next one.
    void TearDown() override { Engine::AtomicFile::ClearInjectedFailure(); }
};

TEST_F(PreferencesTest, ValuesKeepTheirTypeAndAbsentOrMistypedKeysReadAsTheDefault) {
    Engine::Testing::TestWorld world;
    Preferences::SetInt("level", 12);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetFloat("whole", 1.0f);
    Preferences::SetString("name", "ana");

    // The defaults -1 and "?" differ from every stored value, so a fallback cannot be mistaken for
    // a hit. Conversion goes one way: the integer 12 reads as 12.0f, but the float 1.0 does not
    // read as an integer.
    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        {"level", 12, 12.0f, "?"},  // an integer reads as a float of the same value
        {"volume", -1, 0.25f, "?"}, {"whole", -1, 1.0f, "?"},  // a whole float stays a float
        {"name", -1, -1.0f, "ana"}, {"absent", -1, -1.0f, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Preferences::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Preferences::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Preferences::GetString(c.key, "?"), c.asString);
    }

    // The same holds after the values went through the file.
    Preferences::Reload();
    // No Flush came before the reload, so pending values must survive it. In the file only the
    // notation carries the type: were "whole" written as 1, GetInt would now return 1 instead of
    // -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("reloaded ") + c.key);
        EXPECT_EQ(Preferences::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Preferences::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Preferences::GetString(c.key, "?"), c.asString);
    }
}

TEST_F(PreferencesTest, HasDeleteAndDeleteAll) {
    Engine::Testing::TestWorld world;
    EXPECT_FALSE(Preferences::HasKey("a"));
    // Zero and the empty string count as present, because HasKey asks whether the key exists and
    // not what it holds.
    Preferences::SetInt("a", 0);
    Preferences::SetString("b", "");
    EXPECT_TRUE(Preferences::HasKey("a"));
    Preferences::DeleteKey("a");
    Preferences::DeleteKey("never-there");
    EXPECT_FALSE(Preferences::HasKey("a"));
    EXPECT_TRUE(Preferences::HasKey("b"));
    ASSERT_TRUE(Preferences::Flush());
    EXPECT_EQ(FileOf(world), nlohmann::json::parse(R"({"b": ""})"));
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("b"));
    ASSERT_TRUE(Preferences::Flush());
    // Flushing an emptied store leaves a file with an empty object, not a missing or empty file.
    EXPECT_EQ(FileOf(world), nlohmann::json::object());
}

TEST_F(PreferencesTest, NonFiniteFloatsAreRefused) {
    Engine::Testing::TestWorld world;
    Preferences::SetFloat("v", 0.5f);
    // JSON has no notation for NaN or infinity, so such a value could not be read back. The setter
    // drops it and the earlier 0.5 stays.
    Preferences::SetFloat("v", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("v", std::numeric_limits<float>::infinity());
    EXPECT_EQ(Preferences::GetFloat("v"), 0.5f);
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "non-finite"));
}

TEST_F(PreferencesTest, FlushWritesAtOnceAndUnflushedValuesSurviveACleanExit) {
    std::filesystem::path directory;
    {
        Engine::Testing::TestWorld world;
        // The second world below opens the same folder, so it has to outlast this one. The test
        // then removes it itself.
        world.KeepDataDirectory();
        directory = world.DataDirectory();
        Preferences::SetInt("flushed", 1);
        ASSERT_TRUE(Preferences::Flush());
        EXPECT_EQ(FileOf(world)["flushed"], 1);
        Preferences::SetInt("unflushed", 2);
        EXPECT_FALSE(FileOf(world).contains("unflushed")) << "written only when flushed or on quit";
    }
    {
        // Nothing flushed the second value explicitly; it reached the file when the first world
        // ended.
        Engine::Testing::TestWorld restarted(directory);
        EXPECT_EQ(Preferences::GetInt("flushed"), 1);
        EXPECT_EQ(Preferences::GetInt("unflushed"), 2);
    }
    std::filesystem::remove_all(directory);
}

TEST_F(PreferencesTest, EachDataDirectoryHasItsOwnStore) {
    Engine::Testing::TestWorld first;
    Preferences::SetInt("only-here", 1);
    // Both worlds stay alive, so the first folder can still be read after the switch.
    Engine::Testing::TestWorld second;  // switches the data directory
    EXPECT_FALSE(Preferences::HasKey("only-here"));
    EXPECT_EQ(FileOf(first)["only-here"], 1) << "the first store was written when the directory changed";
}

// An unreadable preferences file is moved aside and logged; the store starts empty and the kept
// copy is never written over.
TEST_F(PreferencesTest, UnreadableFileIsMovedAsideAndNeverOverwritten) {
    // Nested beyond the limit: writing it back would recurse once per level.
    const std::string deep =
        "{\"MusicVolume\": 0.5, \"junk\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Covers truncated text, valid JSON that is not an object, bytes that are not UTF-8, a number
    // too large for a double, and extreme nesting. Each makes the whole file unreadable, even
    // where MusicVolume itself looks fine.
    const std::string corrupt[] = {"{\"MusicVolume\": 0.",     "[1, 2]", "\"just a string\"", "\xff\xfe",
                                   "{\"MusicVolume\": 1e400}", deep};
    for (const std::string& contents : corrupt) {
        SCOPED_TRACE(contents.substr(0, 40));
        Engine::Testing::TestWorld world;
        WriteText(world.DataDirectory() / "preferences.json", contents);

        // The first access loads the file. The default comes back even for the deeply nested text,
        // whose MusicVolume is 0.5, so nothing is salvaged from a rejected file.
        EXPECT_EQ(Preferences::GetFloat("MusicVolume", 1.0f), 1.0f);
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "cannot be read"));
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Warning, "Moved the unreadable file"));
        const auto kept = FilesStartingWith(world.DataDirectory(), "preferences.json.unreadable-");
        ASSERT_EQ(kept.size(), 1u);

        Preferences::SetFloat("MusicVolume", 0.0f);
        ASSERT_TRUE(Preferences::Flush());
        // The new values go to a fresh file under the usual name, while the moved copy stays byte
        // for byte the same.
        EXPECT_EQ(ReadText(world.DataDirectory() / kept[0]), contents);
        EXPECT_EQ(FileOf(world)["MusicVolume"], 0.0);
    }
}

// A file the file system refuses to read is neither moved nor written over: the store stays
// unloaded and reads it again at each access, changes made meanwhile wait in memory, and once the
// file reads they are laid over its values.
TEST_F(PreferencesTest, ReadFailureLeavesTheFileAloneAndRetriesAtTheNextAccess) {
    Engine::Testing::TestWorld world;
    const std::filesystem::path file = world.DataDirectory() / "preferences.json";
    const std::string original = R"({"MusicVolume": 0.25, "Language": "fr", "Old": 1, "Gone": 2})";
    WriteText(file, original);

    // Far more failures than the accesses below can use up, so every retry fails until the hook is
    // cleared.
    Engine::AtomicFile::InjectReadFailures(1000);
    EXPECT_EQ(Preferences::GetFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "cannot be read"));
    Preferences::SetInt("Level", 3);
    Preferences::DeleteKey("Old");
    // The key exists in the file as 2. Setting and then deleting it must leave a remembered
    // deletion; merely forgetting the pending 7 would let the 2 return once the file is read.
    Preferences::SetInt("Gone", 7);
    Preferences::DeleteKey("Gone");

    // Writing now would replace the file with the pending changes alone and lose values such as
    // Language.
    EXPECT_FALSE(Preferences::Flush());
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "has not been read yet"));
    // Reloading while the file cannot be read must not discard the waiting changes, which are
    // checked again further down.
    Preferences::Reload();
    EXPECT_EQ(ReadText(file), original);
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), "preferences.json.unreadable-").empty());

    Engine::AtomicFile::ClearInjectedFailure();
    EXPECT_EQ(Preferences::GetFloat("MusicVolume", 1.0f), 0.25f);
    EXPECT_EQ(Preferences::GetInt("Level"), 3);
    EXPECT_FALSE(Preferences::HasKey("Old"));
    EXPECT_FALSE(Preferences::HasKey("Gone"));
    ASSERT_TRUE(Preferences::Flush());
    // The four original keys lose Old and Gone and gain Level; Language comes through although the
    // test never touched it.
    EXPECT_EQ(FileOf(world), nlohmann::json::parse(R"({"MusicVolume": 0.25, "Language": "fr", "Level": 3})"));
}

// The file became unreadable after it was loaded: the flush writes nothing, moves nothing, and
// keeps the change for the next flush.
TEST_F(PreferencesTest, ReadFailureAtFlushWritesNothing) {
    Engine::Testing::TestWorld world;
    const std::filesystem::path file = world.DataDirectory() / "preferences.json";
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Flush());
    const std::string before = ReadText(file);

    Preferences::SetInt("a", 2);
    // Flush reads the existing file before it writes, and that read uses up the single failure.
    // The next Flush therefore succeeds without clearing the hook.
    Engine::AtomicFile::InjectReadFailures(1);
    EXPECT_FALSE(Preferences::Flush());
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "Preferences were not saved"));
    EXPECT_EQ(ReadText(file), before);
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), "preferences.json.unreadable-").empty());

    ASSERT_TRUE(Preferences::Flush());
    EXPECT_EQ(FileOf(world)["a"], 2);
}

TEST_F(PreferencesTest, FailedFlushKeepsTheOldFileAndTheValuesForTheNextFlush) {
    Engine::Testing::TestWorld world;
    Preferences::SetInt("a", 1);
    ASSERT_TRUE(Preferences::Flush());
    const std::string before = ReadText(world.DataDirectory() / "preferences.json");

    Preferences::SetInt("a", 2);
    // Fails one write only, so the later Flush goes through with the value still in memory.
    Engine::AtomicFile::InjectFailureAfter(3);
    EXPECT_FALSE(Preferences::Flush());
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "Preferences were not saved"));
    EXPECT_EQ(ReadText(world.DataDirectory() / "preferences.json"), before);
    // A failed write also has to clean up its temporary file.
    EXPECT_TRUE(FilesStartingWith(world.DataDirectory(), ".preferences.json.tmp").empty());
    EXPECT_EQ(Preferences::GetInt("a"), 2);

    ASSERT_TRUE(Preferences::Flush());
    EXPECT_EQ(FileOf(world)["a"], 2);
}

}  // namespace

namespace {

// Hand-edited numbers beyond the type read as the default, never as a wrapped or undefined value.
TEST_F(PreferencesTest, NumbersBeyondTheirTypeReadAsTheDefault) {
    // The default is -7 because a wrapped value could pass for -1: 4294967295 cut to 32 bits is
    // -1. 2147483647 is the largest value that fits and must be accepted, while -2147483649 is one
    // below the smallest. 1e300 fits a double but not a float, so both getters fall back.
    struct Case {
        const char* text;
        std::int32_t asInt;
        float asFloat;
    } cases[] = {
        {"18446744073709551615", -7, 1.8446744e19f},  // past the signed 64-bit range: no wrap to -1
        {"4294967295", -7, 4294967295.0f},           {"-2147483649", -7, -2147483649.0f},
        {"2147483647", 2147483647, 2147483647.0f},   {"1e300", -7, -7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Engine::Testing::TestWorld world;
        // Written before the first access, so the store loads this text. The setters could not
        // produce most of these numbers.
        WriteText(world.DataDirectory() / "preferences.json", std::string("{\"value\": ") + c.text + "}");
        EXPECT_EQ(Preferences::GetInt("value", -7), c.asInt);
        // Exact comparison works because the literal and the stored integer round to the same
        // float; 2147483647 becomes 2147483648 on both sides.
        EXPECT_EQ(Preferences::GetFloat("value", -7.0f), c.asFloat);
    }
}

}  // namespace
