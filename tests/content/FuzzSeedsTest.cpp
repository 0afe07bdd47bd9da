// The fuzzers start from what the game really reads: every shipped scene and prefab fits under the
// input cap scripts/fuzz gives libFuzzer (a longer seed is cut, and its mutations never reach the
// second half of a level), and the save corpus holds a save of every version the game writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

const std::filesystem::path Content = BOLTFALL_CONTENT_DIR;
const std::filesystem::path Root = Content.parent_path();

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FuzzSeeds, EveryShippedContentFileFitsUnderTheFuzzersInputCap) {
    const std::string script = ReadText(Root / "scripts/fuzz");
    const std::string option = "-max_len=";
    const std::size_t at = script.find(option);
    ASSERT_NE(at, std::string::npos) << "scripts/fuzz sets no cap";
    const std::uintmax_t maxLen = std::stoull(script.substr(at + option.size()));
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Content / folder)) {
            if (entry.is_regular_file()) {
                EXPECT_LE(entry.file_size(), maxLen)
                    << entry.path() << " is longer than the fuzzers' -max_len of " << maxLen;
            }
        }
    }
    for (const char* seeds : {"content/scenes", "content/prefabs"}) {
        EXPECT_NE(script.find(seeds), std::string::npos) << "the scene fuzzers are not seeded from " << seeds;
    }
}

TEST(FuzzSeeds, TheSaveCorpusHoldsEveryKeyTheGameWrites) {
    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(Root / "tests/fuzz/corpus/SaveFileFuzz")) {
        const nlohmann::json save = nlohmann::json::parse(ReadText(entry.path()));
        for (const auto& [key, value] : save.items())
            keys.insert(key);
    }
    for (const char* key : {"playerSaveData", "perksSaveData", "levelProgress"})
        EXPECT_TRUE(keys.contains(key)) << "no seed save holds \"" << key << "\"";
}

}  // namespace
