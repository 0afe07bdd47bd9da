/*
 * Writes scene and prefab files into the fixture's content folder, loads them, and compares the
 * built objects, or the error line, with what the files say. LoadSceneFile either builds the whole
 * scene, sets its fields and references and then wakes it as one batch, or throws a SceneLoadError
 * and leaves the world as it was. SceneParser is called directly where a test wants the full list
 * of problems instead of one line. Later tests cover the limits on nesting and size, and paths
 * that lead out of the content folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneFixture.h"
#include "engine/scene/SceneParser.h"

namespace SceneTests {
namespace {

using Engine::SceneObject;

class SceneFileTest : public SceneFixture {};

TEST_F(SceneFileTest, BuildsObjectsWithEveryKeyAndResolvesReferencesBothWays) {
    // Ids may be strings or numbers. A target names an object, while a peer names an object and
    // means the Probe on it, so 7 in peer ends up as Other's component. Infinity is a string
    // because JSON has no literal for it.
    Write("scenes/level.json", R"({"name": "Level", "objects": [
      {"id": "arm", "name": "Arm", "tag": "Connector", "layer": "Connector", "active": true,
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "components": [{"type": "SceneTests.Probe", "enabled": false, "fields": {
           "count": 4, "speed": "Infinity", "label": "arm", "offset": [0.5, 0, 0], "target": "hand",
           "peer": 7, "values": [1, 2]}}],
       "children": [{"id": "hand", "name": "Hand", "active": false,
                     "components": [{"type": "SceneTests.Probe", "fields": {"target": null, "peer": 7}}]}]},
      {"id": 7, "name": "Other", "components": [{"type": "SceneTests.Probe", "fields": {"target": "arm"}}]}]})");

    Engine::Scene& scene = Manager().LoadSceneFile("scenes/level.json");

    EXPECT_EQ(scene.Name(), "Level");
    EXPECT_EQ(scene.BuildIndex(), -1);
    ASSERT_EQ(scene.RootCount(), 2u);
    SceneObject& arm = scene.Root(0);
    SceneObject& other = scene.Root(1);
    EXPECT_EQ(arm.Tag(), "Connector");
    EXPECT_EQ(arm.Layer(), Engine::ProjectSettings::NameToLayer("Connector"));
    EXPECT_NEAR(arm.GetTransform().LocalPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(arm.GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(arm.GetTransform().LocalScale().z, 2.0f, 1e-5f);
    ASSERT_EQ(arm.ChildCount(), 1u);
    SceneObject& hand = arm.Child(0);
    EXPECT_FALSE(hand.ActiveSelf());

    Probe* armProbe = arm.GetComponent<Probe>();
    EXPECT_FALSE(armProbe->Enabled());
    EXPECT_EQ(armProbe->count, 4);
    EXPECT_TRUE(std::isinf(armProbe->speed));
    EXPECT_EQ(armProbe->label, "arm");
    EXPECT_FLOAT_EQ(armProbe->offset.x, 0.5f);
    EXPECT_EQ(armProbe->target.Get(), &hand);  // a reference to an object later in the file
    EXPECT_EQ(armProbe->peer.Get(), other.GetComponent<Probe>());
    EXPECT_EQ(armProbe->values, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(other.GetComponent<Probe>()->target.Get(), &arm);  // and to one earlier
    // An explicit null leaves the reference empty and is not reported as dangling.
    EXPECT_FALSE(hand.GetComponent<Probe>()->target);

    // Fields were in place before anything woke; the inactive child stays asleep.
    EXPECT_EQ(armProbe->countAtAwake, 4);
    EXPECT_TRUE(armProbe->targetAtAwake);
    EXPECT_EQ(hand.GetComponent<Probe>()->awakeCalls, 0);
    // Arm's Probe is disabled and still appears here: a disabled component wakes, one on an
    // inactive object does not.
    EXPECT_EQ(Probe::wakeOrder, (std::vector<std::string>{"Arm", "Other"}));
}

TEST_F(SceneFileTest, LoadedSceneWakesAsOneBatchInPriorityOrder) {
    Write("scenes/order.json", R"({"objects": [
      {"name": "A", "components": [{"type": "SceneTests.Probe"}]},
      {"name": "B", "components": [{"type": "SceneTests.EarlyProbe"}, {"type": "SceneTests.Probe"}]}]})");
    Manager().LoadSceneFile("scenes/order.json");
    // Waking object by object would give A first. As one batch, the early component on B comes
    // before the others, and the rest follow in file order.
    EXPECT_EQ(Probe::wakeOrder, (std::vector<std::string>{"early:B", "A", "B"}));
}

TEST_F(SceneFileTest, PrefabInstancesApplyOverridesAndKeepTheirOwnIds) {
    Write("prefabs/head.json", R"({"objects": [{"id": 1, "name": "Head",
        "components": [{"type": "SceneTests.Probe", "fields": {"count": 1, "target": 1}}]}]})");
    Write("prefabs/bolt.json", R"({"objects": [{"id": 1, "name": "Bolt", "tag": "Connector",
        "transform": {"position": [0, 1, 0], "scale": [3, 3, 3]},
        "components": [{"type": "SceneTests.Probe", "fields": {"count": 5, "label": "bolt", "target": 2}}],
        "children": [{"id": 2, "name": "Shaft", "children": [{"prefab": "prefabs/head.json"}]}]}]})");
    // Children in overrides are addressed by the names the prefab gives them, so the key is
    // Shaft/Head although the same entry renames Head to Cap. The second placement has neither id
    // nor overrides and shows that changes to the first do not reach the shared prefab.
    Write("scenes/level.json", R"({"objects": [
      {"id": 1, "name": "Ground"},
      {"prefab": "prefabs/bolt.json", "id": "left", "overrides": {
          "name": "LeftBolt", "active": false, "transform": {"position": [5, 0, 0]},
          "components": {"SceneTests.Probe": {"enabled": false, "fields": {"count": 9, "target": 1}}},
          "children": {"Shaft/Head": {"name": "Cap", "components": {"SceneTests.Probe": {"fields": {"count": 2}}}}}}},
      {"prefab": "prefabs/bolt.json"},
      {"name": "User", "components": [{"type": "SceneTests.Probe", "fields": {"target": "left"}}]}]})");

    Engine::Scene& scene = Manager().LoadSceneFile("scenes/level.json");
    // Roots come in file order, Ground, LeftBolt, Bolt and User, and the indices below rely on it.
    ASSERT_EQ(scene.RootCount(), 4u);
    SceneObject& left = scene.Root(1);
    SceneObject& plain = scene.Root(2);

    EXPECT_EQ(left.Name(), "LeftBolt");
    EXPECT_FALSE(left.ActiveSelf());
    EXPECT_EQ(left.Tag(), "Connector");
    EXPECT_NEAR(left.GetTransform().LocalPosition().x, 5.0f, 1e-5f);
    // The prefab's position is [0, 1, 0] and the override's is [5, 0, 0], so y falls from 1 to 0.
    EXPECT_NEAR(left.GetTransform().LocalPosition().y, 0.0f, 1e-5f)
        << "an overridden vector is replaced whole";
    EXPECT_NEAR(left.GetTransform().LocalScale().x, 3.0f, 1e-5f) << "what is not overridden stays";
    Probe* leftProbe = left.GetComponent<Probe>();
    EXPECT_FALSE(leftProbe->Enabled());
    EXPECT_EQ(leftProbe->count, 9);
    EXPECT_EQ(leftProbe->label, "bolt");
    EXPECT_EQ(leftProbe->target.Get(), &scene.Root(0))
        << "an override's id 1 is the scene's, not the prefab's";
    // Found under its new name. The null case is kept for the ASSERT below, which fails the test
    // instead of reading through a null pointer.
    SceneObject* cap =
        left.GetTransform().Find("Shaft/Cap") ? &left.GetTransform().Find("Shaft/Cap")->Owner() : nullptr;
    ASSERT_NE(cap, nullptr);
    EXPECT_EQ(cap->GetComponent<Probe>()->count, 2);
    EXPECT_EQ(cap->GetComponent<Probe>()->target.Get(), cap) << "ids of a nested prefab stay inside it";

    EXPECT_EQ(plain.Name(), "Bolt");
    EXPECT_EQ(plain.GetComponent<Probe>()->count, 5);
    EXPECT_EQ(plain.GetComponent<Probe>()->target.Get(), &plain.Child(0)) << "each instance has its own ids";
    EXPECT_EQ(scene.Root(3).GetComponent<Probe>()->target.Get(), &left)
        << "the scene knows an instance by its id";
}

TEST_F(SceneFileTest, OverrideReferencesResolveInThePlacingFile) {
    Write("prefabs/p.json", R"({"objects": [{"name": "P", "components": [{"type": "SceneTests.Probe"}]}]})");
    // The prefab has no object with id g, so looking there would end in a dangling reference.
    Write("scenes/s.json", R"({"objects": [{"id": "g", "name": "Goal"},
      {"prefab": "prefabs/p.json", "overrides": {"components": {"SceneTests.Probe": {"fields": {"target": "g"}}}}}]})");
    Engine::Scene& scene = Manager().LoadSceneFile("scenes/s.json");
    EXPECT_EQ(scene.Root(1).GetComponent<Probe>()->target.Get(), &scene.Root(0));
}

// Every kind of bad input fails with one line naming file, object path and field, and leaves the
// world exactly as it was: no scene, no object, no component woken.
TEST_F(SceneFileTest, BadInputFailsWithOneClearLineAndLoadsNothing) {
    struct Case {
        const char* what;
        const char* scene;
        const char* expected;  // the error line, exactly
    };
    // a.json and b.json place each other. The cycle is found when b.json places a.json again, so
    // the error names b.json and the path A/B/a, whose last part is the file stem of the prefab
    // that is not built a second time.
    Write("prefabs/a.json", R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/b.json"}]}]})");
    Write("prefabs/b.json", R"({"objects": [{"name": "B", "children": [{"prefab": "prefabs/a.json"}]}]})");
    Write("prefabs/two.json", R"({"objects": [{"name": "One"}, {"name": "Two"}]})");
    Write("prefabs/broken.json", R"({"objects": [)");
    // The numbers can be checked by hand. In the first text the second comma is character 28, and
    // broken.json has 13 characters, so its end is met at column 14. The count 3000000000 is above
    // 2147483647, the largest signed 32-bit value. A problem inside a prefab is reported under the
    // prefab's own file, not under the scene that places it.
    const Case cases[] = {
        {"malformed JSON", R"({"objects": [ {"name": "A",, } ]})",
         "scenes/bad.json: -: -: malformed JSON: parse error at line 1, column 28: syntax error while "
         "parsing "
         "object key - unexpected ','; expected string literal"},
        {"unknown component type", R"({"objects": [{"name": "A", "children": [{"name": "B",
             "components": [{"type": "Game.Nope"}]}]}]})",
         "scenes/bad.json: A/B: components[0].type: unknown component type 'Game.Nope'"},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTests.Probe", "fields": {"cuont": 1}}]}]})",
         "scenes/bad.json: A: SceneTests.Probe.cuont: unknown field of SceneTests.Probe"},
        {"field of the wrong type", R"({"objects": [{"name": "A", "components": [{"type": "SceneTests.Probe",
             "fields": {"offset": [1, "two", 3]}}]}]})",
         "scenes/bad.json: A: SceneTests.Probe.offset[1]: expected a number, got a string"},
        {"integer too large", R"({"objects": [{"name": "A", "components": [{"type": "SceneTests.Probe",
             "fields": {"count": 3000000000}}]}]})",
         "scenes/bad.json: A: SceneTests.Probe.count: integer 3000000000 does not fit 32 bits"},
        {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "SceneTests.Probe",
             "fields": {"target": "nobody"}}]}]})",
         "scenes/bad.json: A: SceneTests.Probe.target: dangling reference: no object with id 'nobody' in "
         "this file"},
        {"reference to an object without the component", R"({"objects": [{"id": 1, "name": "A",
             "components": [{"type": "SceneTests.Probe", "fields": {"peer": 2}}]}, {"id": 2, "name": "Bare"}]})",
         "scenes/bad.json: A: SceneTests.Probe.peer: object 'Bare' has no Probe"},
        {"missing prefab", R"({"objects": [{"name": "A", "children": [{"prefab": "prefabs/gone.json"}]}]})",
         "scenes/bad.json: A/gone: prefab: prefab 'prefabs/gone.json' not found"},
        {"missing prefab in a template field",
         R"({"objects": [{"name": "A", "components": [{"type": "SceneTests.Probe",
             "fields": {"spawn": {"prefab": "prefabs/gone.json"}}}]}]})",
         "scenes/bad.json: A: SceneTests.Probe.spawn.prefab: prefab 'prefabs/gone.json' not found"},
        {"prefab cycle", R"({"objects": [{"prefab": "prefabs/a.json"}]})",
         "prefabs/b.json: A/B/a: prefab: prefab cycle: prefabs/a.json -> prefabs/b.json -> prefabs/a.json"},
        {"prefab with two roots", R"({"objects": [{"prefab": "prefabs/two.json"}]})",
         "prefabs/two.json: -: objects: a prefab holds exactly one root object, found 2"},
        {"malformed prefab", R"({"objects": [{"prefab": "prefabs/broken.json"}]})",
         "prefabs/broken.json: -: -: malformed JSON: parse error at line 1, column 14: syntax error while "
         "parsing "
         "value - unexpected end of input; expected '[', '{', or a literal"},
        {"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})",
         "scenes/bad.json: A: layer: layer 'Lava' is not declared in settings.json"},
        {"undeclared tag", R"({"objects": [{"name": "A", "tag": "Lava"}]})",
         "scenes/bad.json: A: tag: tag 'Lava' is not declared in settings.json"},
        {"duplicate id", R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})",
         "scenes/bad.json: B: id: id '1' is already used by 'A'"},
        {"misspelt key", R"({"objects": [{"name": "A", "childs": []}]})",
         "scenes/bad.json: A: childs: unknown key; expected id, name, tag, layer, active, transform, "
         "components, "
         "children (or prefab, overrides)"},
        {"not an object list", R"({"objects": {"name": "A"}})",
         "scenes/bad.json: -: objects: expected an array, got an object"},
        {"wrong transform", R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         "scenes/bad.json: A: transform.position: expected an array of 3 numbers, got an array"},
    };
    // A good scene is loaded first so that the world is not empty: a failed load that dropped the
    // current scene would then change the counts too. Its Probe wakes, so the wake list is cleared
    // before the cases start.
    Write("scenes/plain.json",
          R"({"objects": [{"name": "Kept", "components": [{"type": "SceneTests.Probe"}]}]})");
    Manager().LoadSceneFile("scenes/plain.json");
    Probe::wakeOrder.clear();
    const std::size_t scenesBefore = GetWorld().Scenes().size();
    const std::size_t objectsBefore = ObjectCount();
    for (const Case& test : cases) {
        // Prefabs are read again for every case, so no result depends on the cases before it.
        Engine::ClearPrefabCache();
        Write("scenes/bad.json", test.scene);
        try {
            Manager().LoadSceneFile("scenes/bad.json");
            ADD_FAILURE() << test.what << ": loaded";
        } catch (const Engine::SceneLoadError& error) {
            EXPECT_EQ(std::string(error.what()), test.expected) << test.what;
        }
        EXPECT_EQ(GetWorld().Scenes().size(), scenesBefore) << test.what;
        EXPECT_EQ(ObjectCount(), objectsBefore) << test.what;
        EXPECT_TRUE(Probe::wakeOrder.empty()) << test.what;
    }
}

TEST_F(SceneFileTest, ParserCollectsEveryProblemOfAFile) {
    Engine::SceneParser parser(content);
    const Engine::ParseResult result = parser.ParseSceneText(R"({"objects": [
        {"name": "A", "layer": "Lava", "components": [{"type": "Game.Nope"}]},
        {"name": "B", "tag": 3, "children": [{"name": "C", "bogus": 1}]}]})",
                                                             "scenes/many.json");
    std::vector<std::string> lines;
    for (const Engine::ContentProblem& problem : result.problems)
        lines.push_back(problem.Line());
    // The order is that of the parser's walk and is part of the test: A's components come before
    // its layer, and the child C before its parent's tag.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "scenes/many.json: A: components[0].type: unknown component type 'Game.Nope'",
                         "scenes/many.json: A: layer: layer 'Lava' is not declared in settings.json",
                         "scenes/many.json: B/C: bogus: unknown key; expected id, name, tag, layer, active, "
                         "transform, components, children (or prefab, overrides)",
                         "scenes/many.json: B: tag: expected a tag name, got an integer"}));
}

TEST_F(SceneFileTest, OverridesThatMissTheirTargetAreProblems) {
    Write("prefabs/p.json", R"({"objects": [{"name": "P", "components": [{"type": "SceneTests.Probe"}]}]})");
    Engine::SceneParser parser(content);
    // The overrides for Nope and SceneTests.EarlyProbe are empty, so nothing would be changed, and
    // a missing target is still a problem. The placement gives no name of its own, so the path
    // uses P from the prefab.
    const Engine::ParseResult result =
        parser.ParseSceneText(R"({"objects": [{"prefab": "prefabs/p.json", "overrides": {
        "children": {"Nope": {}}, "components": {"SceneTests.EarlyProbe": {}, "SceneTests.Probe": {"fields": {"zzz": 1}}},
        "colour": 1}}]})",
                              "scenes/o.json");
    std::vector<std::string> lines;
    for (const Engine::ContentProblem& problem : result.problems)
        lines.push_back(problem.Line());
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "scenes/o.json: P: overrides.children.Nope: the prefab has no child 'Nope'",
                  "scenes/o.json: P: overrides.colour: unknown override; expected name, tag, layer, active, "
                  "transform, components or children",
                  "scenes/o.json: P: overrides.components.SceneTests.EarlyProbe: the prefab's object has no "
                  "SceneTests.EarlyProbe",
                  "scenes/o.json: P: SceneTests.Probe.zzz: unknown field of SceneTests.Probe"}));
}

TEST_F(SceneFileTest, DeeplyNestedInputIsReportedNotRecursedInto) {
    Engine::SceneParser parser(content);
    // A parser that recursed once per level would go 100000 calls deep and could run out of stack.
    // The limit has to be applied while reading, and it gives one problem for the whole text with
    // no object or field to name.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const Engine::ParseResult result = parser.ParseSceneText(deep, "deep.json");
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].Line(), "deep.json: -: -: malformed JSON: nested deeper than 256 levels");
}

// Every file is bounded in its nesting, but a chain of prefabs is bounded only as a whole: a chain
// that nests objects too deep, and prefabs that each place several of the next, are reported with
// the chain of files, and nothing of them loads.
TEST_F(SceneFileTest, PrefabChainsAreBoundedInDepthAndObjects) {
    // Each case writes a chain p0, p1 and so on, in which every prefab but the last places the
    // next. The first case breaks the limit on nesting, the second the limit on the number of
    // objects while staying shallow.
    struct Case {
        const char* what;
        int prefabs;         // p0 .. p(n-1); each places the next
        int depthPerPrefab;  // objects nested in each prefab above its placement of the next
        int placementsPerPrefab;
        std::string expectedStart;
    } cases[] = {
        {"deep chain", 40, 4, 1,
         "prefabs/p32.json: O/O/O/O/O/O/O/O/"},  // the 129th level lies in the 33rd prefab
        {"wide chain", 9, 1, 10, "prefabs/p"},
    };
    // Deep: each prefab adds 4 levels, so p31 ends at level 4 * 32 = 128 and the first object of
    // p32 is level 129, one too many. Wide: with 10 placements per step the totals down the chain
    // run 1, 11, 111, 1111, 11111, 111111, so the limit of 100000 is passed long before all nine
    // prefabs are written out. Which prefab is being read then depends on the order of the walk,
    // so just the start of its path is compared.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the same file names, so prefabs kept from the first would hide those of
        // the second.
        Engine::ClearPrefabCache();
        for (int i = 0; i < c.prefabs; ++i) {
            std::string placements;
            // The last prefab places nothing, which ends the chain; the others repeat the same
            // placement, 10 times in the wide case.
            for (int k = 0; k < c.placementsPerPrefab && i + 1 < c.prefabs; ++k) {
                placements += std::string(k ? ", " : "") + R"({"prefab": "prefabs/p)" +
                              std::to_string(i + 1) + R"(.json"})";
            }
            std::string object = R"({"name": "O", "children": [)" + placements + "]}";
            // The innermost object holds the placements and counts as the first level, so the loop
            // starts at 1 and adds depthPerPrefab - 1 wrappers: 3 in the deep case, none in the
            // wide one.
            for (int level = 1; level < c.depthPerPrefab; ++level)
                object = R"({"name": "O", "children": [)" + object + "]}";
            Write("prefabs/p" + std::to_string(i) + ".json", R"({"objects": [)" + object + "]}");
        }
        Write("scenes/chain.json", R"({"objects": [{"prefab": "prefabs/p0.json"}]})");
        const std::size_t objectsBefore = ObjectCount();
        try {
            Manager().LoadSceneFile("scenes/chain.json");
            ADD_FAILURE() << "loaded";
        } catch (const Engine::SceneLoadError& error) {
            const std::string line = error.what();
            EXPECT_EQ(line.rfind(c.expectedStart, 0), 0u) << line;
            EXPECT_NE(line.find("scenes/chain.json -> prefabs/p0.json -> prefabs/p1.json -> "),
                      std::string::npos)
                << "the chain is named: " << line;
            const bool deep = c.placementsPerPrefab == 1;
            EXPECT_NE(line.find(deep ? "objects nest deeper than 128 levels through "
                                     : "more than 100000 objects, reached in "),
                      std::string::npos)
                << line;
        }
        EXPECT_EQ(ObjectCount(), objectsBefore) << "nothing of the chain loads";
    }
}

// Prefab references written in content files name files of the content folder only; the scene
// file itself is the user's choice and may live anywhere.
TEST_F(SceneFileTest, ContentReferencesStayInsideTheContentFolder) {
    const std::filesystem::path outside = content.parent_path();
    std::ofstream(outside / "secret.json") << R"({"objects": [{"name": "Secret"}]})";
    // This file is no JSON. If it were read as a prefab, the error would speak of malformed JSON,
    // and the exact comparison below would catch it.
    std::ofstream(outside / "secret.txt") << "not for the log";
    const std::string absolute = (outside / "secret.json").generic_string();
    Write("prefabs/bolt.json", R"({"objects": [{"name": "Bolt"}]})");
    struct Case {
        std::string reference;
        std::string expectedObjectPath;  // of the placed instance
    };
    // Links inside the content folder are followed before the check: a file link and a folder link
    // that lead out are refused without a byte of their target being read.
    std::filesystem::create_symlink(outside / "secret.txt", content / "prefabs" / "link.json");
    std::filesystem::create_directory_symlink(outside, content / "prefabs" / "outer");
    // Covers a plain .., a .. that first enters prefabs, an absolute path, a file link and a
    // folder link. The object path ends in the file stem of the reference, since the refused
    // prefab gives no name.
    const Case cases[] = {
        {"../secret.json", "A/secret"},  {"prefabs/../../secret.txt", "A/secret"},  {absolute, "A/secret"},
        {"prefabs/link.json", "A/link"}, {"prefabs/outer/secret.json", "A/secret"},
    };
    const std::size_t objectsBefore = ObjectCount();
    for (const Case& test : cases) {
        // The same reference is tried where an object is placed and where a template field names a
        // prefab; both have to refuse it with the same words, but under a different object and
        // field.
        const std::string instance =
            R"({"objects": [{"name": "A", "children": [{"prefab": ")" + test.reference + R"("}]}]})";
        const std::string field = R"({"objects": [{"name": "A", "components": [{"type": "SceneTests.Probe",
            "fields": {"spawn": {"prefab": ")" +
                                  test.reference + R"("}}}]}]})";
        const std::pair<std::string, std::string> files[] = {
            {instance, "scenes/bad.json: " + test.expectedObjectPath +
                           ": prefab: prefab path must stay inside the content folder"},
            {field,
             "scenes/bad.json: A: SceneTests.Probe.spawn.prefab: prefab path must stay inside the "
             "content folder"},
        };
        for (const auto& [text, expected] : files) {
            Write("scenes/bad.json", text);
            try {
                Manager().LoadSceneFile("scenes/bad.json");
                ADD_FAILURE() << test.reference << ": loaded";
            } catch (const Engine::SceneLoadError& error) {
                EXPECT_EQ(std::string(error.what()), expected) << test.reference;
            }
        }
        // The third way in is from code. No content file is being read then, so the reference
        // itself stands in the place of the file name, with a dash for the object.
        try {
            Engine::Instantiate(Engine::Template::Prefab(test.reference));
            ADD_FAILURE() << test.reference << ": instantiated";
        } catch (const Engine::SceneLoadError& error) {
            EXPECT_EQ(std::string(error.what()),
                      test.reference + ": -: prefab: prefab path must stay inside the content folder");
        }
        EXPECT_EQ(ObjectCount(), objectsBefore) << test.reference;
    }

    // ".." that stays inside is fine, and a scene file outside the folder loads when asked for by path.
    std::ofstream(outside / "elsewhere.json")
        << R"({"objects": [{"name": "Far", "children": [{"prefab": "prefabs/x/../bolt.json"}]}]})";
    // The reference goes through prefabs/x, which is not created here, and still leads to
    // bolt.json once the .. is taken out. It is resolved from the content folder and not from the
    // folder of the scene file.
    Engine::Scene& far = Manager().LoadSceneFile(outside / "elsewhere.json");
    EXPECT_EQ(far.Root(0).Child(0).Name(), "Bolt");

    // A link that stays inside the folder is followed like the file it names.
    std::filesystem::create_symlink("bolt.json", content / "prefabs" / "alias.json");
    // The link's target is relative, so the system resolves it from the link's own folder,
    // prefabs.
    Write("scenes/linked.json",
          R"({"objects": [{"name": "L", "children": [{"prefab": "prefabs/alias.json"}]}]})");
    Engine::Scene& linked = Manager().LoadSceneFile("scenes/linked.json");
    EXPECT_EQ(linked.Root(0).Child(0).Name(), "Bolt");
}

}  // namespace
}  // namespace SceneTests
