#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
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
        ++updates;
        FailIf("Update");
    }

private:
    void FailIf(const char* callback) {
        if (failIn == callback)
            throw std::runtime_error("broken " + failIn);
    }
};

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
            other.SetActive(false);
            other.AddComponent<Faulty>().failIn = "Awake";
            other.SetActive(true);
        }

        world.Step(3);

        EXPECT_EQ(counter.updates, 3) << callback;
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, std::string(callback) + " of '"))
            << "the log names the callback and the object, for " << callback;
        EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "broken " + std::string(callback)))
            << callback;
    }
}

}  // namespace
