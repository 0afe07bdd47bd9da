/*
 * Puts components and systems that throw, or that destroy objects, inside a running world and
 * checks how the world copes. Each test builds a scene in a test world, arms one callback or hook
 * by its name, steps a few frames, and then reads the captured log and the state of the objects.
 * An error has to end up in the log under the name of the place it came from, while healthy
 * components keep updating. Fields must be armed before the callback they name runs, which matters
 * most for Awake, because waking happens as soon as a component joins an active object.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/testing/TestWorld.h"

namespace {

// Throws from the callback named by `failIn`; counts its updates.
class Faulty : public Engine::Component {
public:
    std::string failIn;
    int updates = 0;

protected:
    void Awake() override { FailIf("Awake"); }
    void Start() override { FailIf("Start"); }
    void Update() override {
        // Counted before the possible throw, so a failing Update is counted too.
        ++updates;
        FailIf("Update");
    }

private:
    void FailIf(const char* callback) {
        // Compares the text, not the pointers, since one side is a std::string. The thrown message
        // repeats the name, for example "broken Start", and the test looks for that in the log.
        if (failIn == callback)
            throw std::runtime_error("broken " + failIn);
    }
};

// The healthy bystander: its count equals the number of frames in which Update really reached it.
class Counter : public Engine::Component {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

TEST(CallbackErrors, AreLoggedWithTheirObjectAndTheFrameGoesOn) {
    for (const char* callback : {"Awake", "Start", "Update"}) {
        Engine::Testing::TestWorld world;
        Engine::SceneObject& broken = world.CreateObject("Broken");
        auto& faulty = broken.AddComponent<Faulty>();
        faulty.failIn = callback;
        // A component added after the faulty one still runs every frame.
        auto& counter = world.CreateObject("Healthy").AddComponent<Counter>();
        if (std::string(callback) == "Awake") {
            // The component was woken before the field was set; make a fresh one that fails while waking.
            Engine::SceneObject& other = world.CreateObject("BrokenAtWake");
            // On an inactive object AddComponent does not wake the component, so failIn is in
            // place when SetActive(true) calls Awake. In this round the Faulty on "Broken" has
            // already woken without throwing, and the expected log lines come from this object.
            other.SetActive(false);
            other.AddComponent<Faulty>().failIn = "Awake";
            other.SetActive(true);
        }

        world.Step(3);

        EXPECT_EQ(counter.updates, 3) << callback;
        // The match ends at the opening quote, so it fits both "Broken" and "BrokenAtWake".
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, std::string(callback) + " of '"))
            << "the log names the callback and the object, for " << callback;
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "broken " + std::string(callback)))
            << callback;
    }
}

}  // namespace

namespace {

// Calls DestroyImmediate, or Destroy when `deferred`, on `target` from the callback named `in`.
class Destroyer : public Engine::Component {
public:
    std::string in;
    // Turns false once the object is destroyed, which both DestroyIf and the test rely on.
    Engine::Ref<Engine::SceneObject> target;
    bool deferred = false;

protected:
    void Awake() override { DestroyIf("Awake"); }
    void Start() override { DestroyIf("Start"); }
    void Update() override { DestroyIf("Update"); }
    void LateUpdate() override { DestroyIf("LateUpdate"); }
    void OnDestroy() override { DestroyIf("OnDestroy"); }

private:
    void DestroyIf(const char* callback) {
        // The second check matters for Update and LateUpdate, which run again in the next frame
        // when the target may already be gone.
        if (in != callback || !target)
            return;
        if (deferred) {
            Engine::Destroy(*target);
        } else {
            // A refusal leaves the callback as an exception, and the world logs it with the name
            // of that callback.
            Engine::World::Current().DestroyImmediate(*target);
        }
    }
};

// Destroying at once from inside a callback would free an object whose own callback may be on the
// stack, so the world refuses it with the remedy; Destroy from the same place works at the end of
// the frame.
TEST(CallbackErrors, DestroyImmediateWhileTheWorldWalksIsRefusedAndDestroyWorks) {
    // Each case runs once with Destroy and once with DestroyImmediate, in a new world each time.
    struct Case {
        const char* callback;
        bool ownObject;  // the caller destroys its own object rather than another one
    } cases[] = {{"Awake", false},  {"Start", false},      {"Update", true},
                 {"Update", false}, {"LateUpdate", false}, {"OnDestroy", false}};
    for (const Case& c : cases) {
        for (bool deferred : {false, true}) {
            const std::string label = std::string(c.callback) + (c.ownObject ? " on its own object" : "") +
                                      (deferred ? ", Destroy" : ", DestroyImmediate");
            Engine::Testing::TestWorld world;
            Engine::SceneObject& caller = world.CreateObject("Caller");
            // With ownObject both references name the same object, so the Counter then sits beside
            // the Destroyer.
            Engine::SceneObject& target = c.ownObject ? caller : world.CreateObject("Target");
            target.AddComponent<Counter>();
            // After stepping, only this reference may be asked about the target, because the plain
            // one dangles once the object is freed.
            Engine::Ref<Engine::SceneObject> targetRef(target);
            // Waking calls Awake at once, so the fields are set on an inactive object first.
            caller.SetActive(false);
            auto& destroyer = caller.AddComponent<Destroyer>();
            destroyer.in = c.callback;
            destroyer.target = targetRef;
            destroyer.deferred = deferred;
            caller.SetActive(true);
            // OnDestroy needs the caller itself to be destroyed. This request is deferred, so the
            // callback runs during the steps below.
            if (std::string(c.callback) == "OnDestroy")
                Engine::Destroy(caller);

            // Read before stepping: a deferred destruction frees the target.
            const std::string targetPath = target.Path();
            world.Step(2);

            const bool refused = world.Logs().Contains(Engine::LogLevel::Error,
                                                       "DestroyImmediate of '" + targetPath + "' refused");
            if (deferred) {
                EXPECT_FALSE(targetRef) << label << ": destroyed at the end of the frame";
                EXPECT_FALSE(refused) << label;
            } else {
                EXPECT_TRUE(targetRef) << label << ": the target is still there";
                EXPECT_TRUE(refused) << label;
                EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "use Destroy")) << label;
                EXPECT_TRUE(
                    world.Logs().Contains(Engine::LogLevel::Error, std::string(c.callback) + " of 'Caller'"))
                    << label << ": the log names the callback that asked";
            }
        }
    }
}

TEST(CallbackErrors, DestroyImmediateInsideAQueryVisitIsRefusedAndOutsideAWalkDestroysAtOnce) {
    Engine::Testing::TestWorld world;
    Engine::SceneObject& object = world.CreateObject("Visited");
    object.AddComponent<Counter>();
    Engine::Ref<Engine::SceneObject> ref(object);
    // No component callback surrounds this visit, so the refusal reaches the test as an exception
    // instead of a log line. The call after it also shows that the world stops counting as walked
    // when an exception ends the visit.
    EXPECT_THROW(world.GetWorld().VisitObjects(Engine::Include::ActiveOnly,
                                               [&](const Engine::SceneObject&) {
                                                   world.GetWorld().DestroyImmediate(object);
                                                   return true;
                                               }),
                 Engine::InvalidOperationError);
    EXPECT_TRUE(ref) << "refused inside the visit";
    world.GetWorld().DestroyImmediate(object);
    EXPECT_FALSE(ref) << "destroyed at once outside any walk";
}

// Fails in the hook named by `failIn`.
class Sprinkler : public Engine::WorldSystem {
public:
    // The test never registers the system; asking for it through GetSystem is enough to have it
    // built with the world.
    explicit Sprinkler(Engine::World&) {}
    std::string failIn;
    void BeginFrame() override { FailIf("BeginFrame"); }
    void FixedStep(float) override { FailIf("FixedStep"); }
    void AfterLateUpdate() override { FailIf("AfterLateUpdate"); }
    void Render() override { FailIf("Render"); }

private:
    void FailIf(const char* hook) {
        if (failIn == hook)
            throw std::runtime_error("leak in " + failIn);
    }
};

TEST(CallbackErrors, ASystemFailureNamesTheSystemAndTheHookAndTheFrameGoesOn) {
    for (const char* hook : {"BeginFrame", "FixedStep", "AfterLateUpdate", "Render"}) {
        Engine::Testing::TestWorld world;
        world.GetWorld().GetSystem<Sprinkler>().failIn = hook;
        auto& counter = world.CreateObject("Healthy").AddComponent<Counter>();

        // The hook stays armed, so it can fail in every one of the three frames, and the counter
        // must still reach 3.
        world.Step(3, 0.02f);

        EXPECT_EQ(counter.updates, 3) << hook;
        // For Render the expected line is "The engine's Sprinkler failed in Render: leak in
        // Render": the type and hook come from the world, the rest from the exception.
        EXPECT_TRUE(world.Logs().Contains(
            Engine::LogLevel::Error,
            "The engine's Sprinkler failed in " + std::string(hook) + ": leak in " + hook))
            << hook;
    }
}

}  // namespace
