/*
 * Replays one scripted simulation three times in the same process and expects the same hash from
 * each run. RunScript builds a fresh world, seeds the shared random generator, steps frames of
 * uneven length and hashes the result. The component callbacks and the routine draw from that one
 * generator, so a change in the order they run in changes the numbers each object gets, and with
 * them the hash.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/testing/StateHash.h"
#include "engine/testing/TestWorld.h"

namespace Engine::CoreTests {
namespace {

using Testing::TestWorld;

// Moves, turns and reparents its object from frame callbacks and a routine, drawing on the
// shared random generator, so the run exercises every clock and the hierarchy.
class Wanderer : public Component {
public:
    glm::vec3 velocity{0.0f};

protected:
    void Start() override { StartRoutine(Hop()); }
    void FixedUpdate() override {
        velocity +=
            glm::vec3(Random::Range(-1.0f, 1.0f), -9.81f * Time::DeltaTime(), Random::Range(-1.0f, 1.0f));
    }
    void Update() override {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + velocity * Time::DeltaTime());
        t.Rotate({Random::Value() * 30.0f * Time::DeltaTime(), 45.0f * Time::DeltaTime(), 0.0f});
    }
    void LateUpdate() override {
        // Detaches on frames whose count divides by 37, so the hierarchy changes in the middle of
        // the run.
        if (Time::FrameCount() % 37 == 0 && GetTransform().Parent())
            GetTransform().SetParent(nullptr);
    }
    Routine Hop() {
        for (;;) {
            co_await WaitForSeconds{0.3f};
            GetTransform().SetLocalScale(GetTransform().LocalScale() * Random::Range(0.9f, 1.1f));
            velocity.y += 2.0f;
        }
    }
};

// Runs a scripted sequence of frames and hashes every transform of the world bit for bit.
std::uint64_t RunScript() {
    TestWorld world;
    // Seeded before the first draw, or a later run would carry on from the state the previous one
    // left.
    Random::InitState(2024);
    SceneObject& root = world.CreateObject("Root");
    root.GetTransform().SetEulerAngles({0, 30, 0});
    std::vector<SceneObject*> objects{&root};
    for (int i = 0; i < 12; ++i) {
        // Objects 0, 3, 6 and 9 have no parent; the others hang under the one made just before,
        // which gives chains such as W0, W1, W2.
        Transform* parent = i % 3 == 0 ? nullptr : &objects.back()->GetTransform();
        SceneObject& object = world.CreateObject("W" + std::to_string(i), parent);
        object.GetTransform().SetLocalPosition({static_cast<float>(i), 1.0f, 0.0f});
        object.AddComponent<Wanderer>();
        objects.push_back(&object);
    }
    const float deltas[] = {1.0f / 60.0f, 1.0f / 30.0f, 0.02f, 0.005f, 0.1f};
    for (int frame = 0; frame < 300; ++frame) {
        // Frames 120 to 199 run at half speed, and the scale is back at 1 before the run ends.
        if (frame == 120)
            Time::SetTimeScale(0.5f);
        if (frame == 200)
            Time::SetTimeScale(1.0f);
        world.Step(1, deltas[frame % 5]);
    }
    return Testing::StateHash(world.GetWorld());
}

TEST(Determinism, AScriptedRunGivesTheSameTransformsEveryTime) {
    const std::uint64_t first = RunScript();
    EXPECT_EQ(RunScript(), first);
    EXPECT_EQ(RunScript(), first);
}

}  // namespace
}  // namespace Engine::CoreTests
