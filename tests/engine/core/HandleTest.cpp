#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/HeapCounter.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using Testing::TestWorld;

class Part : public Component {};

// What a scenario leaves behind: a handle to something that is gone, and a handle to something
// made afterwards that may have taken the freed slot.
struct Outcome {
    Ref<Part> stale;
    Ref<Part> fresh;
};

// A freed slot is reused by the next life, so only the generation tells the two apart. The world
// outlives the scenario when `world` is given; otherwise the scenario makes its own worlds.
TEST(Ref, ReadsEmptyOnceItsObjectIsGoneWhateverTakesItsSlot) {
    struct Case {
        const char* label;
        std::function<Outcome(std::unique_ptr<TestWorld>&)> run;
    } cases[] = {
        {"a component destroyed at the end of the frame, then a new component",
         [](std::unique_ptr<TestWorld>& world) {
             world = std::make_unique<TestWorld>();
             SceneObject& object = world->CreateObject("Holder");
             Ref<Part> stale(object.AddComponent<Part>());
             Destroy(*stale);
             world->Step();
             return Outcome{stale, Ref<Part>(object.AddComponent<Part>())};
         }},
        {"an object destroyed at once, then a new object",
         [](std::unique_ptr<TestWorld>& world) {
             world = std::make_unique<TestWorld>();
             SceneObject& first = world->CreateObject("First");
             Ref<Part> stale(first.AddComponent<Part>());
             world->GetWorld().DestroyImmediate(first);
             return Outcome{stale, Ref<Part>(world->CreateObject("Second").AddComponent<Part>())};
         }},
        {"a child's component destroyed with its parent, then a new hierarchy",
         [](std::unique_ptr<TestWorld>& world) {
             world = std::make_unique<TestWorld>();
             SceneObject& parent = world->CreateObject("Parent");
             SceneObject& child = world->CreateObject("Child", &parent.GetTransform());
             Ref<Part> stale(child.AddComponent<Part>());
             Destroy(parent);
             world->Step();
             SceneObject& again = world->CreateObject("Parent");
             return Outcome{
                 stale, Ref<Part>(world->CreateObject("Child", &again.GetTransform()).AddComponent<Part>())};
         }},
        {"a component of a world that was destroyed, read in the next world",
         [](std::unique_ptr<TestWorld>& world) {
             Ref<Part> stale;
             {
                 TestWorld first;
                 stale = Ref<Part>(first.CreateObject("Old").AddComponent<Part>());
             }
             world = std::make_unique<TestWorld>();
             return Outcome{stale, Ref<Part>(world->CreateObject("New").AddComponent<Part>())};
         }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestWorld> world;
        const Outcome outcome = c.run(world);
        EXPECT_EQ(outcome.stale.Get(), nullptr) << c.label;
        EXPECT_FALSE(outcome.stale) << c.label;
        EXPECT_TRUE(outcome.fresh) << c.label;
        EXPECT_FALSE(outcome.stale == outcome.fresh) << c.label;
        EXPECT_TRUE(outcome.stale == Ref<Part>()) << c.label << ": a stale handle equals an empty one";
    }
}

// A world made while another exists (a tool's scratch world) keeps its own table; handles into
// the outer world stay good while the inner one is current and after it is gone.
TEST(Ref, HandlesIntoAnOuterWorldResolveWhileAnInnerWorldRuns) {
    TestWorld outer;
    Part& part = outer.CreateObject("Outer").AddComponent<Part>();
    const Ref<Part> handle(part);
    Ref<Part> innerHandle;
    {
        TestWorld inner;
        innerHandle = Ref<Part>(inner.CreateObject("Inner").AddComponent<Part>());
        EXPECT_EQ(handle.Get(), &part) << "while the inner world is current";
        EXPECT_TRUE(innerHandle) << "the inner world's own object";
    }
    EXPECT_EQ(handle.Get(), &part) << "after the inner world is gone";
    EXPECT_FALSE(innerHandle) << "the inner world's object went with it";
    Destroy(part);
    outer.Step();
    EXPECT_FALSE(handle) << "after its own destruction";
}

// Handles are values: taking, copying, converting and resolving one never touches the heap.
TEST(Ref, TakingCopyingAndResolvingAllocateNothing) {
    TestWorld world;
    std::vector<Part*> parts;
    for (int i = 0; i < 100; ++i)
        parts.push_back(&world.CreateObject("Part").AddComponent<Part>());
    std::vector<Ref<Component>> handles;
    handles.reserve(parts.size());

    const std::uint64_t before = HeapAllocations();
    int resolved = 0;
    for (Part* part : parts) {
        const Ref<Part> taken(part);
        const Ref<Part> copy = taken;
        handles.emplace_back(copy);
        resolved += handles.back().Get() == part && copy == part ? 1 : 0;
    }
    const std::uint64_t allocations = HeapAllocations() - before;
    EXPECT_EQ(allocations, 0u) << "heap allocations for 100 handles";
    EXPECT_EQ(resolved, 100);
}

}  // namespace
}  // namespace Engine::CoreTests

namespace Engine::CoreTests {
namespace {

// Counts its updates and the steps of a routine it starts when it wakes.
class Ticking : public Component {
public:
    int updates = 0;
    int routineSteps = 0;

protected:
    void Awake() override { StartRoutine(Tick()); }
    void Update() override { ++updates; }

private:
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            ++routineSteps;
        }
    }
};

// A component joins its owner's world (its update list, its routines, its renderer), whichever
// world is current when it is added: a tool's scratch world does not capture the game's objects.
TEST(OwnersWorld, AComponentAddedWhileAnotherWorldIsCurrentRunsInItsOwnersWorld) {
    TestWorld outer;
    SceneObject& holder = outer.CreateObject("Holder");
    TestWorld inner;  // current from here on
    Ticking& ticking = holder.AddComponent<Ticking>();
    MeshRenderer& drawn = holder.AddComponent<MeshRenderer>();

    inner.Step(3);
    EXPECT_EQ(ticking.updates, 0) << "the inner world's frames leave it alone";
    EXPECT_EQ(ticking.routineSteps, 0) << "the inner world's routines do not hold it";
    EXPECT_EQ(inner.GetWorld().FindSystem<Renderer>(), nullptr) << "nothing registered with the inner world";
    const Renderer* renderer = outer.GetWorld().FindSystem<Renderer>();
    ASSERT_NE(renderer, nullptr) << "the mesh renderer registered with its owner's world";
    EXPECT_EQ(std::count(renderer->Renderers().begin(), renderer->Renderers().end(), &drawn), 1);
    EXPECT_EQ(&ticking.GetWorld(), &outer.GetWorld());

    outer.Step(2);
    EXPECT_EQ(ticking.updates, 2) << "its owner's frames run it";
    EXPECT_EQ(ticking.routineSteps, 2) << "its owner's routines hold it";
}

}  // namespace
}  // namespace Engine::CoreTests
