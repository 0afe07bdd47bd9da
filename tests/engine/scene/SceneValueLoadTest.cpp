// Values that read but that no world can use (an infinite position, a zero scale, a negative mass,
// a collider at infinity) are refused by every way content enters the running world: a scene
// loaded now or in the background, a prefab instantiated, a template spawned. Each refusal is the
// line the content check prints for the same file, and the load leaves nothing behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/RigidBody.h"
#include "engine/scene/ContentChecker.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneFixture.h"
#include "engine/scene/SceneParser.h"
#include "engine/scene/SceneValueCheck.h"

namespace SceneTests {
namespace {

using Engine::LoadMode;

// One object with one value no body can have, and the problem it must be reported as.
struct BadValue {
    const char* object;  // the object's JSON
    const char* path;    // the reported object path
    const char* field;
    const char* message;
};

const BadValue BadValues[] = {
    {R"({"name": "Far", "transform": {"position": ["Infinity", 0, 0]}})", "Far", "transform.position",
     "must be finite, got (inf, 0, 0)"},
    {R"({"name": "Turned", "transform": {"rotation": [0, "-Infinity", 0]}})", "Turned", "transform.rotation",
     "must be finite, got (0, -inf, 0)"},
    {R"({"name": "Huge", "transform": {"scale": [1, "Infinity", 1]}})", "Huge", "transform.scale",
     "must be finite, got (1, inf, 1)"},
    {R"({"name": "Flat", "transform": {"scale": [0, 1, 1]}})", "Flat", "transform.scale",
     "must be above zero on every axis, got (0, 1, 1)"},
    {R"({"name": "Mirror", "children": [{"name": "Inner", "transform": {"scale": [1, 1, -2]}}]})",
     "Mirror/Inner", "transform.scale", "must be above zero on every axis, got (1, 1, -2)"},
    {R"({"name": "Heavy", "components": [{"type": "Engine.RigidBody", "fields": {"mass": "Infinity"}}]})",
     "Heavy", "Engine.RigidBody.mass", "must be finite, got \"Infinity\""},
    {R"({"name": "Light", "components": [{"type": "Engine.RigidBody", "fields": {"mass": -1}}]})", "Light",
     "Engine.RigidBody.mass", "must not be negative, got -1"},
    {R"({"name": "Spun", "components": [{"type": "Engine.RigidBody",
        "fields": {"inertiaTensor": [1, -1, 1]}}]})",
     "Spun", "Engine.RigidBody.inertiaTensor", "must not be negative, got [1,-1,1]"},
    {R"({"name": "Box", "components": [{"type": "Engine.BoxCollider", "fields": {"size": [1, -1, 1]}}]})",
     "Box", "Engine.BoxCollider.size", "must not be negative, got [1,-1,1]"},
    {R"({"name": "Away", "components": [{"type": "Engine.BoxCollider",
        "fields": {"center": [0, "Infinity", 0]}}]})",
     "Away", "Engine.BoxCollider.center", "must be finite, got [0,\"Infinity\",0]"},
    {R"({"name": "Ball", "components": [{"type": "Engine.SphereCollider", "fields": {"radius": -0.5}}]})",
     "Ball", "Engine.SphereCollider.radius", "must not be negative, got -0.5"},
    {R"({"name": "Pill", "components": [{"type": "Engine.CapsuleCollider", "fields": {"height": -2}}]})",
     "Pill", "Engine.CapsuleCollider.height", "must not be negative, got -2"},
    {R"({"name": "Hull", "components": [{"type": "Engine.ConvexMeshCollider",
        "fields": {"points": [[0, 0, 0], [1, 0, 0], [0, "-Infinity", 0], [0, 0, 1]]}}]})",
     "Hull", "Engine.ConvexMeshCollider.points",
     "must be finite, got [[0,0,0],[1,0,0],[0,\"-Infinity\",0],[0,0,1]]"},
};

class SceneValueLoadTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Write("build.json", R"({"scenes": ["scenes/first.json", "scenes/bad.json"]})");
        Write("scenes/first.json", R"({"objects": [{"name": "Runner", "components": [
            {"type": "SceneTests.Probe", "fields": {"spawn": {"prefab": "prefabs/bad.json"}}}]}]})");
        Write("prefabs/bad.json", R"({"objects": [{"name": "Bad"}]})");  // each case rewrites it
        Manager().SetContentRoot(content);
    }

    // The line `file` is refused with, as the content check prints it.
    std::string CheckLine(const std::string& file) {
        const std::vector<Engine::ContentProblem> problems = Engine::ContentChecker(content).Check({file});
        return problems.empty() ? "(the check passes)" : problems.front().Line();
    }
};

// Prediction: each bad value stops each way of loading with the content check's own line; the
// scene that was loaded stays whole (nothing of the bad file is added, nothing woke twice).
TEST_F(SceneValueLoadTest, EveryLoadPathRefusesWhatTheContentCheckRefusesWithItsLine) {
    Engine::Scene& first = Manager().LoadScene(0);
    Engine::Ref<Probe> runner(first.Root(0).GetComponent<Probe>());
    ASSERT_TRUE(runner);
    const std::size_t objectsBefore = ObjectCount();

    struct Path {
        const char* what;
        const char* file;            // the file the path reads
        std::function<void()> load;  // throws SceneLoadError, or leaves a failed operation
    };
    const Path paths[] = {
        {"scene now", "scenes/bad.json",
         [&] { Manager().LoadSceneFile("scenes/bad.json", LoadMode::Single); }},
        {"scene in the background", "scenes/bad.json",
         [&] {
             auto operation = Manager().LoadSceneAsync(1, LoadMode::Single);
             for (int frame = 0; frame < 10 && !operation->IsDone(); ++frame)
                 world.Step();
             ASSERT_TRUE(operation->Failed()) << "the background load did not fail";
             EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, operation->Error()));
             throw Engine::SceneLoadError(operation->Problems());
         }},
        {"prefab", "prefabs/bad.json", [&] { Engine::InstantiatePrefab("prefabs/bad.json"); }},
        {"template", "prefabs/bad.json", [&] { Engine::Instantiate(runner->spawn); }},
    };
    for (const BadValue& bad : BadValues) {
        // A good object first: a half-loaded scene would keep it.
        Write("scenes/bad.json", std::string(R"({"objects": [{"name": "Good"}, )") + bad.object + "]}");
        Write("prefabs/bad.json", std::string(R"({"objects": [)") + bad.object + "]}");
        Engine::ClearPrefabCache();
        for (const Path& path : paths) {
            const std::string expected =
                std::string(path.file) + ": " + bad.path + ": " + bad.field + ": " + bad.message;
            const std::string label = std::string(bad.path) + " by " + path.what;
            EXPECT_EQ(CheckLine(path.file), expected) << label << ": the content check's line";
            // What the parser hands on (the content check builds it, problems and all) holds the
            // default in place of the refused value: checked again, nothing is left to refuse.
            Engine::ParseResult parsed = Engine::SceneParser(content).ParseSceneFile(content / path.file);
            std::vector<Engine::ContentProblem> again;
            Engine::CheckSceneValues(parsed.scene, again);
            EXPECT_TRUE(again.empty()) << label << ": the refused value is still in the description: "
                                       << (again.empty() ? "" : again.front().Line());
            try {
                path.load();
                ADD_FAILURE() << label << ": loaded";
            } catch (const Engine::SceneLoadError& error) {
                EXPECT_EQ(std::string(error.what()), expected) << label;
            }
            ASSERT_TRUE(runner) << label << ": the loaded scene was unloaded";
            ASSERT_EQ(GetWorld().Scenes().size(), 1u) << label;
            EXPECT_EQ(GetWorld().Scenes()[0], &first) << label;
            EXPECT_EQ(ObjectCount(), objectsBefore) << label << ": something of the bad file was left";
            EXPECT_EQ(runner->awakeCalls, 1) << label;
        }
    }
}

// The limits of the check: large but finite placements, zero masses and sizes and unbounded
// collider sides are values a world can hold, and they load and wake.
TEST_F(SceneValueLoadTest, ValuesAtTheEdgeOfWhatABodyCanHaveStillLoad) {
    Write("scenes/bad.json", R"({"objects": [
        {"name": "Edge", "transform": {"position": [1e30, 0, -3], "scale": [0.001, 2, 3]}, "components": [
            {"type": "Engine.BoxCollider", "fields": {"size": [0, 1, "Infinity"], "center": [0, -1e20, 0]}},
            {"type": "Engine.RigidBody", "fields": {"mass": 0, "drag": "Infinity"}}]}]})");
    EXPECT_EQ(CheckLine("scenes/bad.json"), "(the check passes)");
    Engine::Scene& scene = Manager().LoadSceneFile("scenes/bad.json");
    ASSERT_EQ(scene.RootCount(), 1u);
    EXPECT_NE(scene.Root(0).GetComponent<Engine::RigidBody>(), nullptr);
    world.Step();
}

}  // namespace
}  // namespace SceneTests
