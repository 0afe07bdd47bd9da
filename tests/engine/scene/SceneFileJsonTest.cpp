/*
 * Checks the quick JSON reader against the full parser, and then scene loading on top of both. The
 * quick reader either gives the same value as the full parser or returns nothing, which passes the
 * text on and says nothing about whether it is valid. The first test compares results with
 * SameJson, the second lists texts that must be declined, and the fixture tests parse and load
 * scenes and prefabs to see that the values arrive.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/QuickJson.h"
#include "engine/scene/SceneFixture.h"
#include "engine/scene/SceneParser.h"

namespace SceneTests {
namespace {

using Engine::Json;

// Same value and the same number kinds all the way down (operator== alone calls 1 and 1.0 equal).
::testing::AssertionResult SameJson(const Json& quick, const Json& full, const std::string& where = "$") {
    // Compared before anything else, because the type tells unsigned, signed and floating numbers
    // apart: 1 and 1.0 stop here, as do an unsigned 1 and a signed 1.
    if (quick.type() != full.type()) {
        return ::testing::AssertionFailure() << where << ": " << quick.type_name() << " " << quick.dump()
                                             << " vs " << full.type_name() << " " << full.dump();
    }
    if (quick.is_object() || quick.is_array()) {
        // Equal sizes let the loop below step both iterators together without running past the end
        // of full.
        if (quick.size() != full.size())
            return ::testing::AssertionFailure() << where << ": " << quick.dump() << " vs " << full.dump();
        for (auto it = quick.begin(), other = full.begin(); it != quick.end(); ++it, ++other) {
            // key() may be called only on an object's iterator, hence the test. For the 2 in {"k":
            // [2]} the path becomes $.k[].
            const std::string inner = quick.is_object() ? where + "." + it.key() : where + "[]";
            if (quick.is_object() && it.key() != other.key())
                return ::testing::AssertionFailure() << inner << ": key " << other.key() << " expected";
            if (auto result = SameJson(*it, *other, inner); !result)
                return result;
        }
        return ::testing::AssertionSuccess();
    }
    if (quick != full)
        return ::testing::AssertionFailure() << where << ": " << quick.dump() << " vs " << full.dump();
    // -0.0 == 0.0 holds, so only the sign bit shows a lost minus.
    if (quick.is_number_float() && std::signbit(quick.get<double>()) != std::signbit(full.get<double>()))
        return ::testing::AssertionFailure() << where << ": sign of zero differs";
    return ::testing::AssertionSuccess();
}

TEST(SceneFileJson, QuickReaderGivesWhatTheFullParserGives) {
    // The edges matter most: 18446744073709551615 is the largest unsigned 64-bit value and must
    // stay an integer, and -0 and -0.0 differ in kind.
    const char* texts[] = {
        R"({"objects": [{"id": 7, "name": "A", "transform": {"position": [1, -2.5, 3e2]}}]})",
        " \t\r\n[ ]\n ",
        "{}",
        R"({"a": {}, "b": [], "c": [[[]]], "d": [{}, {"e": null}]})",
        // Number kinds: unsigned, negative, zero, negative zero, the int64 edges, doubles.
        R"([0, -0, 1, -1, 18446744073709551615, -9223372036854775808, 9223372036854775807])",
        R"([0.0, -0.0, 0.1, 1.5e-3, 2E+10, -1e-300, 123456789.123456789, 0.30000000000000004])",
        R"(["", "plain", "esc \" \\ \/ \b \f \n \r \t end", "Infinity", "#FF8000"])",
        R"([true, false, null])",
        // A repeated key keeps the last value.
        R"({"k": 1, "k": [2], "z": true, "a": false})",
        "42",
        "\"top\"",
    };
    for (const char* text : texts) {
        const std::optional<Json> quick = Engine::QuickParseJson(text, Engine::SceneParser::MaxNesting);
        // Declining counts as a failure here, and the value is dereferenced below.
        ASSERT_TRUE(quick.has_value()) << text;
        EXPECT_TRUE(SameJson(*quick, Json::parse(text))) << text;
    }
}

TEST(SceneFileJson, QuickReaderLeavesAnythingElseToTheFullParser) {
    // One level past the limit of 256, next to the deepest text that is still read; together they
    // pin the limit from both sides.
    const std::string deep = std::string(257, '[') + std::string(257, ']');
    const std::string deepestAccepted = std::string(256, '[') + std::string(256, ']');
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty text", ""},
        {"only space", "  \n"},
        {"non-ASCII text", "[\"caf\xC3\xA9\"]"},
        {"invalid UTF-8", "[\"\xFF\"]"},
        {"a \\u escape", R"(["\u00e9"])"},
        {"an unknown escape", R"(["\q"])"},
        {"a raw control character", "[\"a\tb\"]"},
        {"an unterminated string", R"(["abc)"},
        {"a byte order mark", "\xEF\xBB\xBF{}"},
        {"trailing text", "{} x"},
        {"two values", "{} {}"},
        {"a trailing comma", "[1, 2,]"},
        {"a missing comma", R"({"a": 1 "b": 2})"},
        {"a missing colon", R"({"a" 1})"},
        {"a key that is no string", "{1: 2}"},
        {"an unclosed object", R"({"a": 1)"},
        {"a leading zero", "[01]"},
        {"a leading plus", "[+1]"},
        {"a bare dot", "[1.]"},
        {"a bare exponent", "[1e]"},
        {"a bare minus", "[-]"},
        {"a misspelt literal", "[tru]"},
        {"a comment", "[1] // note"},
        {"an unsigned integer past 64 bits", "[18446744073709551616]"},
        {"a negative integer past 64 bits", "[-9223372036854775809]"},
        {"a double past its range", "[1e400]"},
        {"a double below its range", "[1e-400]"},
        {"nesting past the limit", deep},
    };
    for (const Case& entry : cases) {
        EXPECT_FALSE(Engine::QuickParseJson(entry.text, Engine::SceneParser::MaxNesting).has_value())
            << entry.what;
    }
    EXPECT_TRUE(Engine::QuickParseJson(deepestAccepted, Engine::SceneParser::MaxNesting).has_value());
}

class SceneFileJsonTest : public SceneFixture {};

// Text the quick reader turns down still loads, through the full parser, with the same meaning.
TEST_F(SceneFileJsonTest, ScenesOutsideThePlainSubsetLoadTheSame) {
    Write("scenes/text.json",
          "\xEF\xBB\xBF"
          R"({"objects": [
      {"name": "Caf\u00e9", "components": [{"type": "SceneTests.Probe", "fields": {
          "label": "na)"
          "\xC3\xAF"
          R"(ve", "count": 3, "values": [18446744073709551615]}}]}]})");
    // Only parses and builds no scene: 18446744073709551615 is beyond a 32-bit value and draws no
    // problem at this stage.
    Engine::ParseResult parsed = Engine::SceneParser(content).ParseSceneFile(content / "scenes/text.json");
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    ASSERT_EQ(parsed.problems.size(), 0u) << parsed.problems.front().Line();
    ASSERT_EQ(parsed.scene.roots.size(), 1u);
    // U+00E9 is these two bytes in UTF-8.
    EXPECT_EQ(parsed.scene.roots[0].name, "Caf\xC3\xA9");

    // Stays within what the quick reader accepts, escape included.
    Write("scenes/plain.json", R"({"objects": [
      {"name": "Plain", "components": [{"type": "SceneTests.Probe", "fields": {
          "label": "a\"b", "count": 3, "speed": -0.5, "offset": [1, 2.5, -3], "values": [4, 5]}}]}]})");
    Engine::Scene& scene = Manager().LoadSceneFile("scenes/plain.json");
    Probe* probe = scene.Root(0).GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "a\"b");
    EXPECT_EQ(probe->count, 3);
    EXPECT_FLOAT_EQ(probe->speed, -0.5f);
    EXPECT_FLOAT_EQ(probe->offset.z, -3.0f);
    EXPECT_EQ(probe->values, (std::vector<std::int32_t>{4, 5}));
}

// A prefab document is cached and shared by every placement: reading one instance's fields must
// leave the values there for the next.
TEST_F(SceneFileJsonTest, EveryPlacementOfACachedPrefabGetsItsFields) {
    Write("prefabs/p.json", R"({"objects": [{"name": "P", "components": [{"type": "SceneTests.Probe",
        "fields": {"count": 6, "label": "kept", "offset": [0, 2, 0]}}]}]})");
    Write("scenes/s.json", R"({"objects": [{"prefab": "prefabs/p.json"}, {"prefab": "prefabs/p.json"}]})");
    // The files are not written again between the rounds. Two placements test sharing within one
    // load, and the second round tests it across loads.
    for (int load = 0; load < 2; ++load) {
        Engine::Scene& scene = Manager().LoadSceneFile("scenes/s.json");
        ASSERT_EQ(scene.RootCount(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            Probe* probe = scene.Root(i).GetComponent<Probe>();
            ASSERT_NE(probe, nullptr);
            EXPECT_EQ(probe->count, 6) << "load " << load << ", instance " << i;
            EXPECT_EQ(probe->label, "kept") << "load " << load << ", instance " << i;
            EXPECT_FLOAT_EQ(probe->offset.y, 2.0f) << "load " << load << ", instance " << i;
        }
    }
}

}  // namespace
}  // namespace SceneTests
