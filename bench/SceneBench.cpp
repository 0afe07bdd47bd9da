// Scene loading: parse and build a generated scene of 1,000 objects with 3 components each.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneParser.h"

namespace SceneBench {

// A float and a vector are read into this component. The names given to Field are the same as the
// keys GeneratedScene writes under "fields", so renaming one side means renaming the other.
struct Spin : Engine::Component {
    float speed = 0.0f;
    glm::vec3 axis{0, 1, 0};
    static void Describe(Engine::FieldList<Spin>& fields) {
        fields.Field("speed", &Spin::speed).Field("axis", &Spin::axis);
    }
};
struct Label : Engine::Component {
    std::string text;
    std::int32_t size = 12;
    static void Describe(Engine::FieldList<Label>& fields) {
        fields.Field("text", &Label::text).Field("size", &Label::size);
    }
};
// The target is a reference to another object, and the scene text gives it as that object's
// integer id. Many links point forward: object 0 names object 17, which comes later in the text.
struct Link : Engine::Component {
    Engine::Ref<Engine::SceneObject> target;
    float strength = 1.0f;
    static void Describe(Engine::FieldList<Link>& fields) {
        fields.Field("target", &Link::target).Field("strength", &Link::strength);
    }
};

}  // namespace SceneBench

// The generated text names these types with a dot, as in "SceneBench.Spin", where the code has two
// colons.
BOLTFALL_REGISTER_COMPONENT(SceneBench::Spin)
BOLTFALL_REGISTER_COMPONENT(SceneBench::Label)
BOLTFALL_REGISTER_COMPONENT(SceneBench::Link)

namespace {

// 100 roots with 9 children each: 1,000 objects, each with a Spin, a Label and a Link to a neighbour.
std::string GeneratedScene() {
    std::string text = R"({"name": "Generated", "objects": [)";
    int id = 0;
    // Returns an object without its closing brace, so the caller can still append a "children"
    // array to a root or just "}" to a child.
    auto object = [&](int self, int linked) {
        const std::string n = std::to_string(self);
        return R"({"id": )" + n + R"(, "name": "Object)" + n + R"(", "layer": "Default",
          "transform": {"position": [)" +
               n + R"(, 1.5, -2], "rotation": [0, 45, 0], "scale": [1, 1, 1]},
          "components": [
            {"type": "SceneBench.Spin", "fields": {"speed": 12.5, "axis": [0, 1, 0]}},
            {"type": "SceneBench.Label", "fields": {"text": "object )" +
               n + R"(", "size": 14}},
            {"type": "SceneBench.Link", "fields": {"target": )" +
               std::to_string(linked) + R"(, "strength": 0.5}}])";
    };
    for (int root = 0; root < 100; ++root) {
        if (root > 0)
            text += ",";
        // Ids follow document order: root r gets 10 * r and its children the next nine numbers, so
        // the ids run from 0 to 999 without gaps or duplicates.
        const int rootId = id++;
        // The modulo keeps each link on an existing id: root 990 would point at 1007 and wraps to
        // 7. The 1000 must match the number of objects the two loops make.
        text += object(rootId, (rootId + 17) % 1000) + R"(, "children": [)";
        for (int child = 0; child < 9; ++child) {
            if (child > 0)
                text += ",";
            const int childId = id++;
            text += object(childId, (childId + 17) % 1000) + "}";
        }
        // Closes the children array and then the root object that was left open above.
        text += "]}";
    }
    return text + "]}";
}

void SceneParseAndBuild(benchmark::State& state) {
    const std::string text = GeneratedScene();
    Engine::Application application;
    Engine::World& world = application.GetWorld();
    const Engine::SceneParser parser(Engine::Application::ContentDirectory());
    for (auto _ : state) {
        Engine::ParseResult parsed = parser.ParseSceneText(text, "generated.json");
        Engine::Scene& scene = Engine::SceneBuilder(world, Engine::Application::ContentDirectory())
                                   .BuildScene(parsed.scene, -1, "");
        benchmark::DoNotOptimize(&scene);
        // Unloading is kept off the clock, but it has to happen in each iteration, or the world
        // would gather another 1,000 objects every time round.
        state.PauseTiming();
        world.UnloadSceneNow(scene);
        state.ResumeTiming();
    }
    // Written by hand as 100 * (1 + 9); change it together with the loops in GeneratedScene.
    state.counters["objects"] = 1000;
}
BENCHMARK(SceneParseAndBuild)->Unit(benchmark::kMillisecond);

// Needs no Application or world, because parsing alone yields plain scene data. Together with
// SceneBuildOnly it splits the cost measured by SceneParseAndBuild.
void SceneParseOnly(benchmark::State& state) {
    const std::string text = GeneratedScene();
    const Engine::SceneParser parser(Engine::Application::ContentDirectory());
    for (auto _ : state) {
        Engine::ParseResult parsed = parser.ParseSceneText(text, "generated.json");
        benchmark::DoNotOptimize(parsed.scene.roots.data());
    }
}
BENCHMARK(SceneParseOnly)->Unit(benchmark::kMillisecond);

void SceneBuildOnly(benchmark::State& state) {
    const std::string text = GeneratedScene();
    Engine::Application application;
    Engine::World& world = application.GetWorld();
    // Parsed once outside the loop and const, so every iteration builds from the same data and no
    // parsing time is counted.
    const Engine::ParseResult parsed =
        Engine::SceneParser(Engine::Application::ContentDirectory()).ParseSceneText(text, "generated.json");
    for (auto _ : state) {
        Engine::Scene& scene = Engine::SceneBuilder(world, Engine::Application::ContentDirectory())
                                   .BuildScene(parsed.scene, -1, "");
        benchmark::DoNotOptimize(&scene);
        state.PauseTiming();
        world.UnloadSceneNow(scene);
        state.ResumeTiming();
    }
}
BENCHMARK(SceneBuildOnly)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Unloading a scene of N bare root objects; the fitted complexity shows whether the cost per object
// grows with the scene (it must not).
void SceneUnloadRoots(benchmark::State& state) {
    Engine::Application application;
    Engine::World& world = application.GetWorld();
    const auto roots = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        // Each iteration uses up its scene, so a new one is filled with the clock stopped and only
        // the unload is timed.
        state.PauseTiming();
        Engine::Scene& scene = world.CreateScene("Roots", -1, "");
        for (std::size_t i = 0; i < roots; ++i)
            world.CreateObject("Root", nullptr, &scene);
        state.ResumeTiming();
        world.UnloadSceneNow(scene);
    }
    state.SetComplexityN(state.range(0));
}
// The sizes run 4096, 16384, 65536 and 262144. Complexity() without an argument lets the library
// pick the best-fitting curve over them.
BENCHMARK(SceneUnloadRoots)
    ->RangeMultiplier(4)
    ->Range(1 << 12, 1 << 18)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
