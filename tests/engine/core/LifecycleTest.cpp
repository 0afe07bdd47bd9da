/*
 * Pins down when component callbacks run: waking, enabling, starting, the order within a frame,
 * disabling and destruction. Probe components write their callbacks to a Journal as
 * "name.Callback" lines, and the tests compare that text after stepping the world or changing
 * objects. Wake, enable and disable lines appear inside the call that causes them, unless a batch
 * holds them back, while Destroy waits for the end of a frame. Most tests call SkipFixedUpdate to
 * keep physics lines out of the expected lists. The journal is declared before the world, because
 * teardown writes to it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Probe.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::TestWorld;

constexpr float Frame = 0.02f;  // one physics step per frame

// Lines of `journal` that belong to `name`, without the prefix.
std::vector<std::string> Of(const Journal& journal, const std::string& name) {
    std::vector<std::string> lines;
    for (const std::string& line : journal) {
        // A match at position 0 makes this a prefix test, and the dot keeps "normal" from also
        // taking the lines of "normal2". One more character than the name is cut off, so
        // "made.Start" becomes "Start".
        if (line.rfind(name + ".", 0) == 0)
            lines.push_back(line.substr(name.size() + 1));
    }
    return lines;
}

// A probe that also runs a routine, to show where routines resume within the frame.
class Ticker : public Probe {
public:
    using Probe::Probe;
    Routine Tick() {
        for (;;) {
            // Waits before noting, so starting the routine in Awake writes nothing yet; the first
            // line comes with the first frame stepped.
            co_await NextFrame{};
            Note("Routine");
        }
    }
    void Awake() override {
        // The base has to run as well, since it writes the Awake line the test expects.
        Probe::Awake();
        StartRoutine(Tick());
    }
};

TEST(Lifecycle, CallbacksRunInFrameOrderFromCreationToDestruction) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.CreateObject("Thing");
    object.AddComponent<Ticker>(journal, "p");
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable")) << "AddComponent wakes at once";

    world.Step(1, Frame);  // Start first, then the frame's physics step
    world.Step(1, Frame);
    // Only marks the object. The frame stepped next still runs its physics step, Update, routine
    // and LateUpdate in full, and OnDisable and OnDestroy follow at its end.
    Destroy(object);
    EXPECT_THAT(Of(journal, "p"), ::testing::Not(::testing::Contains("OnDestroy")))
        << "destruction is deferred";
    world.Step(1, Frame);

    EXPECT_THAT(journal,
                ElementsAre("p.Awake", "p.OnEnable",                                              //
                            "p.Start", "p.FixedUpdate", "p.Update", "p.Routine", "p.LateUpdate",  // 1
                            "p.FixedUpdate", "p.Update", "p.Routine", "p.LateUpdate", "p.FixedUpdate",
                            "p.Update", "p.Routine", "p.LateUpdate",  //
                            "p.OnDisable", "p.OnDestroy"));
}

TEST(Lifecycle, ABatchWakesInExecutionPriorityOrderAndUpdatesFollowIt) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    {
        // AddComponent normally wakes a component at once. The open batch collects them instead
        // and wakes them when this scope ends, which makes sorting by priority possible.
        World::Batch batch(world.GetWorld());
        SceneObject& a = world.CreateObject("A");
        // Added first but given the highest number, so it must wake last. The order is -100, 0, 0,
        // 100, and the two equal ones keep the order they were added in, even though they sit on
        // different objects.
        a.AddComponent<Probe>(journal, "late", 100).SkipFixedUpdate();
        a.AddComponent<Probe>(journal, "normal", 0).SkipFixedUpdate();
        SceneObject& b = world.CreateObject("B");
        b.AddComponent<Probe>(journal, "boot", -100).SkipFixedUpdate();
        b.AddComponent<Probe>(journal, "normal2", 0).SkipFixedUpdate();
        EXPECT_THAT(journal, IsEmpty()) << "nothing wakes while the batch is open";
    }
    EXPECT_THAT(journal, ElementsAre("boot.Awake", "boot.OnEnable", "normal.Awake", "normal.OnEnable",
                                     "normal2.Awake", "normal2.OnEnable", "late.Awake", "late.OnEnable"));
    journal.clear();
    world.Step();
    // Keeps only the Update lines: lines without "Update" go, and so do those with "Late", which
    // drops the LateUpdate ones. The search is case-sensitive, so "late.Update" from the probe
    // named late survives.
    journal.erase(std::remove_if(journal.begin(), journal.end(),
                                 [](const std::string& line) {
                                     return line.find("Update") == std::string::npos ||
                                            line.find("Late") != std::string::npos;
                                 }),
                  journal.end());
    EXPECT_THAT(journal, ElementsAre("boot.Update", "normal.Update", "normal2.Update", "late.Update"));
}

TEST(Lifecycle, UpdateOrderKeepsPriorityAfterAComponentLeavesTheList) {
    // A destroyed component leaves a hole in the update list until the next walk; a component
    // added in between must still land in priority order.
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.CreateObject();
    object.AddComponent<Probe>(journal, "ten", 10).SkipFixedUpdate();
    Probe& doomed = object.AddComponent<Probe>(journal, "twenty", 20);
    Destroy(doomed);
    world.Step();
    // Comes after "ten" in time but before it in priority, so appending it to the end of the list
    // would give the wrong order.
    object.AddComponent<Probe>(journal, "five", 5).SkipFixedUpdate();
    journal.clear();
    world.Step(1);
    EXPECT_THAT(journal,
                ElementsAre("five.Start", "five.Update", "ten.Update", "five.LateUpdate", "ten.LateUpdate"));
    journal.clear();
    // A second frame shows that the order holds and that Start is not repeated.
    world.Step(1);
    EXPECT_THAT(journal, ElementsAre("five.Update", "ten.Update", "five.LateUpdate", "ten.LateUpdate"));
}

// A component made inside an Update wakes at once, but its Start and first Update wait for the
// next frame. After two frames the new one has therefore updated once and its maker twice.
TEST(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.CreateObject();
    Probe& parent = object.AddComponent<Probe>(journal, "maker");
    parent.SkipFixedUpdate();
    parent.On("Update", [&](Probe& self) {
        // Takes the hook off, or the second frame would make another component.
        self.On("Update", nullptr);
        self.Owner().AddComponent<Probe>(journal, "made").SkipFixedUpdate();
    });
    world.Step();
    world.Step();
    EXPECT_THAT(Of(journal, "made"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate"));
    const auto maker = Of(journal, "maker");
    EXPECT_THAT(maker,
                ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update", "LateUpdate"));
}

TEST(Lifecycle, DeactivationReachesTheWholeHierarchyAndReactivationDoesNotWakeAgain) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& root = world.CreateObject("Root");
    SceneObject& child = world.CreateObject("Child", &root.GetTransform());
    root.AddComponent<Probe>(journal, "root").SkipFixedUpdate();
    child.AddComponent<Probe>(journal, "child").SkipFixedUpdate();
    world.Step();
    journal.clear();

    root.SetActive(false);
    // The child is switched off only through its parent: its own flag stays true, which is what
    // lets it come back with the root.
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_THAT(journal, ElementsAre("root.OnDisable", "child.OnDisable"));
    world.Step();
    EXPECT_THAT(journal, ElementsAre("root.OnDisable", "child.OnDisable")) << "no callbacks while inactive";

    journal.clear();
    root.SetActive(true);
    // The journal shows OnEnable but neither Awake nor Start, because both have already run once
    // for these components.
    world.Step();
    EXPECT_THAT(journal, ElementsAre("root.OnEnable", "child.OnEnable", "root.Update", "child.Update",
                                     "root.LateUpdate", "child.LateUpdate"));

    // A child deactivated on its own stays inactive when its parent comes back.
    journal.clear();
    // The child goes first, so hiding the root afterwards has nothing left to disable on it and
    // writes only the root's line. Showing the root must not enable the child, whose own flag is
    // still false.
    child.SetActive(false);
    root.SetActive(false);
    root.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("child.OnDisable", "root.OnDisable", "root.OnEnable"));
}

TEST(Lifecycle, ComponentsOnAnInactiveObjectWakeWhenItFirstBecomesActive) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& parent = world.CreateObject("Parent");
    // Hidden before the object is created, so the component is added to an object that is already
    // inactive and must not wake.
    parent.SetActive(false);
    SceneObject& object = world.CreateObject("Object", &parent.GetTransform());
    object.AddComponent<Probe>(journal, "p").SkipFixedUpdate();
    world.Step();
    EXPECT_THAT(journal, IsEmpty());

    parent.SetActive(true);
    // Both lines are there before a frame is stepped, so the waking happens inside SetActive;
    // Start still waits for the frame.
    EXPECT_THAT(journal, ElementsAre("p.Awake", "p.OnEnable"));
    world.Step();
    EXPECT_THAT(Of(journal, "p"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate"));
}

TEST(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& hidden = world.CreateObject("Hidden");
    hidden.SetActive(false);
    SceneObject& object = world.CreateObject("Object");
    object.AddComponent<Probe>(journal, "p").SkipFixedUpdate();
    journal.clear();
    // The change of parent alone disables the component, inside the call and without a frame.
    // Moving back to the root enables it in the same way.
    object.GetTransform().SetParent(&hidden.GetTransform());
    EXPECT_THAT(journal, ElementsAre("p.OnDisable"));
    object.GetTransform().SetParent(nullptr);
    EXPECT_THAT(journal, ElementsAre("p.OnDisable", "p.OnEnable"));
}

// The active-in-hierarchy flag is kept on each object rather than found by climbing the parents.
// Prediction: after any mix of activations, re-parenting and creation under a parent, every
// object's flag equals "active itself and every ancestor active".
TEST(Lifecycle, TheActiveInHierarchyFlagFollowsActivationAndReparenting) {
    enum class Op {
        HideTop,
        ShowTop,
        HideMiddle,
        MoveLeafUnderSide,
        MoveLeafToRoot,
        MoveMiddleUnderSide,
        HideSide,
        CreateUnderLeaf
    };
    const struct {
        const char* label;
        std::vector<Op> ops;
    } cases[] = {
        {"the top hidden", {Op::HideTop}},
        {"the top hidden and shown again", {Op::HideTop, Op::ShowTop}},
        {"the middle hidden under a hidden top, the top shown", {Op::HideTop, Op::HideMiddle, Op::ShowTop}},
        {"the leaf moved under a hidden side object", {Op::HideSide, Op::MoveLeafUnderSide}},
        {"the leaf moved out of a hidden top to the root", {Op::HideTop, Op::MoveLeafToRoot}},
        {"a subtree moved under a hidden side object", {Op::HideSide, Op::MoveMiddleUnderSide}},
        {"an object created under a hidden leaf", {Op::HideTop, Op::CreateUnderLeaf}},
        {"an object created under a hidden leaf, the top shown",
         {Op::HideTop, Op::CreateUnderLeaf, Op::ShowTop}},
    };
    // Every case starts from the same tree, with Middle under Top, Leaf under Middle, and Side
    // alone at the root. The operations run in the order listed, so a case can hide an object
    // either before or after something is moved under it.
    for (const auto& c : cases) {
        TestWorld world;
        SceneObject& top = world.CreateObject("Top");
        SceneObject& middle = world.CreateObject("Middle", &top.GetTransform());
        SceneObject& leaf = world.CreateObject("Leaf", &middle.GetTransform());
        SceneObject& side = world.CreateObject("Side");
        std::vector<SceneObject*> objects{&top, &middle, &leaf, &side};
        for (const Op op : c.ops) {
            switch (op) {
                case Op::HideTop:
                    top.SetActive(false);
                    break;
                case Op::ShowTop:
                    top.SetActive(true);
                    break;
                case Op::HideMiddle:
                    middle.SetActive(false);
                    break;
                case Op::HideSide:
                    side.SetActive(false);
                    break;
                case Op::MoveLeafUnderSide:
                    leaf.GetTransform().SetParent(&side.GetTransform());
                    break;
                case Op::MoveLeafToRoot:
                    leaf.GetTransform().SetParent(nullptr);
                    break;
                case Op::MoveMiddleUnderSide:
                    middle.GetTransform().SetParent(&side.GetTransform());
                    break;
                case Op::CreateUnderLeaf:
                    // Added to the list so that the check below covers the new object too.
                    objects.push_back(&world.CreateObject("New", &leaf.GetTransform()));
                    break;
            }
        }
        for (const SceneObject* object : objects) {
            // Works the flag out the slow way, from the object up through its parents. With Top
            // hidden, Leaf is active itself, but the climb meets Top and gives false, and the
            // stored flag must agree.
            bool expected = true;
            for (const SceneObject* at = object; at; at = at->Parent())
                expected = expected && at->ActiveSelf();
            EXPECT_EQ(object->ActiveInHierarchy(), expected) << c.label << ": " << object->Path();
        }
    }
}

// Each case gets a probe that has already woken and been enabled, so every expected list begins
// with Awake and OnEnable. A change of the flag must then add exactly one OnDisable or OnEnable.
TEST(Lifecycle, TheEnabledFlagPairsOnEnableWithOnDisable) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&, SceneObject&, Journal&)> act;
        std::vector<std::string> expected;
    } cases[] = {
        {"disable then enable",
         [](TestWorld& world, SceneObject& object, Journal&) {
             auto& p = *object.GetComponent<Probe>();
             world.Step();
             p.SetEnabled(false);
             world.Step();
             p.SetEnabled(true);
             world.Step();
         },
         {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnEnable", "Update",
          "LateUpdate"}},
        {"setting the same value twice changes nothing",
         [](TestWorld&, SceneObject& object, Journal&) {
             auto& p = *object.GetComponent<Probe>();
             // The component is already enabled, so this must not write a second OnEnable.
             p.SetEnabled(true);
             p.SetEnabled(false);
             p.SetEnabled(false);
         },
         {"Awake", "OnEnable", "OnDisable"}},
        {"disabled component starts only once enabled",
         [](TestWorld& world, SceneObject& object, Journal&) {
             auto& p = *object.GetComponent<Probe>();
             p.SetEnabled(false);
             // Three frames pass while it is disabled and Start does not run in them; it is kept
             // for the first frame after enabling.
             world.Step(3);
             p.SetEnabled(true);
             world.Step();
         },
         {"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "Update", "LateUpdate"}},
    };
    for (const Case& c : cases) {
        Journal journal;  // outlives the world, whose teardown still writes to it
        TestWorld world;
        SceneObject& object = world.CreateObject();
        object.AddComponent<Probe>(journal, "p").SkipFixedUpdate();
        c.act(world, object, journal);
        EXPECT_EQ(Of(journal, "p"), c.expected) << c.name;
    }

    // The component that turns itself off while waking.
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.CreateObject();
    {
        // The batch delays Awake until the hook below is in place. Without it AddComponent would
        // wake the probe before On could be called.
        World::Batch batch(world.GetWorld());
        Probe& p = object.AddComponent<Probe>(journal, "shy");
        p.SkipFixedUpdate();
        p.On("Awake", [](Probe& self) { self.SetEnabled(false); });
    }
    world.Step();
    // Switching off inside Awake suppresses OnEnable, and as the component was never enabled it
    // gets no OnDisable either.
    EXPECT_THAT(journal, ElementsAre("shy.Awake"));
    EXPECT_FALSE(object.GetComponent<Probe>()->IsActiveAndEnabled());
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& root = world.CreateObject("Root");
    SceneObject& child = world.CreateObject("Child", &root.GetTransform());
    SceneObject& grandchild = world.CreateObject("Grandchild", &child.GetTransform());
    Probe& killer = root.AddComponent<Probe>(journal, "root");
    killer.SkipFixedUpdate();
    grandchild.AddComponent<Probe>(journal, "grandchild").SkipFixedUpdate();
    Ref<SceneObject> rootRef(root);
    Ref<SceneObject> childRef(child);
    // Points two levels below the object being destroyed, to show that handles deep in the
    // hierarchy go empty too.
    Ref<Probe> probeRef(grandchild.GetComponent<Probe>());
    world.Step();
    journal.clear();

    // Asks for destruction in the middle of a frame. The rest of that frame still runs, so both
    // probes get their LateUpdate before anything is torn down.
    killer.On("Update", [](Probe& self) {
        Destroy(self.Owner());
        Destroy(self.Owner());  // twice is the same as once
        EXPECT_TRUE(self.Owner().PendingDestroy());
    });
    world.Step();
    // Teardown goes through the hierarchy twice, parents first: every OnDisable comes before the
    // first OnDestroy.
    EXPECT_THAT(journal, ElementsAre("root.Update", "grandchild.Update", "root.LateUpdate",
                                     "grandchild.LateUpdate", "root.OnDisable", "grandchild.OnDisable",
                                     "root.OnDestroy", "grandchild.OnDestroy"));
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(probeRef.Get(), nullptr);
    // Inactive components are included, so a probe that was only disabled and not destroyed would
    // be found here.
    EXPECT_EQ(world.GetWorld().FindFirst<Probe>(Include::Inactive), nullptr);
}

TEST(Lifecycle, DestroyingAComponentKeepsTheObject) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.CreateObject();
    Probe& probe = object.AddComponent<Probe>(journal, "p");
    probe.SkipFixedUpdate();
    Ref<Probe> ref(probe);
    world.Step();
    // Takes the component alone. It still updates in the coming frame, and the object stays usable
    // afterwards, as the lookup on it shows.
    Destroy(probe);
    EXPECT_TRUE(ref) << "present until the end of the frame";
    world.Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(object.GetComponent<Probe>(), nullptr);
    EXPECT_THAT(Of(journal, "p"), ElementsAre("Awake", "OnEnable", "Start", "Update", "LateUpdate", "Update",
                                              "LateUpdate", "OnDisable", "OnDestroy"));
}

// The shorthands queue on the world the object belongs to, not on whichever world is current.
TEST(Lifecycle, DestroyShorthandsUseTheOwnWorldWhileAnotherIsCurrent) {
    struct Case {
        const char* name;
        bool wholeObject;
    } cases[] = {{"object", true}, {"component", false}};
    for (const Case& c : cases) {
        Journal journal;
        TestWorld world;
        SceneObject& object = world.CreateObject("Older");
        Probe& probe = object.AddComponent<Probe>(journal, "p");
        probe.SkipFixedUpdate();
        // Made second, so this world is the current one when Destroy is called on something in the
        // older one.
        TestWorld newer;
        SceneObject& bystander = newer.CreateObject("Newer");
        if (c.wholeObject)
            Destroy(object);
        else
            Destroy(probe);
        // Had the request been queued on the current world, this frame would already carry it out.
        newer.Step();
        EXPECT_NE(world.GetWorld().FindFirst<Probe>(Include::Inactive), nullptr)
            << c.name << ": the current world's frame leaves it alone";
        world.Step();
        EXPECT_EQ(world.GetWorld().FindFirst<Probe>(Include::Inactive), nullptr)
            << c.name << ": gone at the end of its own world's frame";
        EXPECT_THAT(Of(journal, "p"), ::testing::Contains("OnDestroy")) << c.name;
        // The object in the newer world must not be touched by a request meant for the other.
        EXPECT_FALSE(bystander.PendingDestroy()) << c.name;
    }
}

// The object is inactive before the component is added, so Awake never runs. OnDestroy is the
// counterpart of Awake, so destruction must leave the journal empty.
TEST(Lifecycle, ComponentsThatNeverWokeGetNoOnDestroy) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.CreateObject();
    object.SetActive(false);
    object.AddComponent<Probe>(journal, "p");
    Destroy(object);
    world.Step();
    EXPECT_THAT(journal, IsEmpty());
}

TEST(Lifecycle, DestroyedBeforeABatchClosesNothingWakes) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    {
        World::Batch batch(world.GetWorld());
        SceneObject& object = world.CreateObject();
        object.AddComponent<Probe>(journal, "p");
        // Destroys the object while the batch still holds its component for waking. Closing the
        // batch must then pass over it, and the frame after must not start it.
        world.GetWorld().DestroyImmediate(object);
    }
    world.Step();
    EXPECT_THAT(journal, IsEmpty());
}

TEST(Lifecycle, DestroyCallbacksMayDestroyMore) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& first = world.CreateObject("First");
    SceneObject& second = world.CreateObject("Second");
    Ref<SceneObject> secondRef(second);
    // Requests another destruction while the end-of-frame teardown is already running. The request
    // must be handled in that same teardown, so a single step is enough to remove both objects.
    first.AddComponent<Probe>(journal, "first").On("OnDestroy", [&](Probe&) { Destroy(*secondRef); });
    second.AddComponent<Probe>(journal, "second");
    Destroy(first);
    world.Step();
    EXPECT_FALSE(secondRef) << "destroyed in the same end of frame";
    EXPECT_THAT(Of(journal, "second"), ::testing::Contains("OnDestroy"));
}

// Unloading does not wait for the end of a frame: the handle is empty and the callbacks are
// written as soon as the call returns. No frame was stepped, so there is no Start between OnEnable
// and OnDisable.
TEST(Lifecycle, UnloadingASceneDestroysItsObjectsAtOnce) {
    Journal journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    world.CreateScene("First");
    Scene& level = world.CreateScene("Level");
    // Names the scene explicitly, so the object belongs to the one that is unloaded.
    SceneObject& object = world.GetWorld().CreateObject("InLevel", nullptr, &level);
    object.AddComponent<Probe>(journal, "p");
    Ref<SceneObject> ref(object);
    world.GetWorld().UnloadSceneNow(level);
    EXPECT_FALSE(ref);
    EXPECT_THAT(Of(journal, "p"), ElementsAre("Awake", "OnEnable", "OnDisable", "OnDestroy"));
    // Two scenes were created and one was unloaded, so the other must still be there.
    EXPECT_EQ(world.GetWorld().Scenes().size(), 1u);
}

}  // namespace
}  // namespace Engine::CoreTests
