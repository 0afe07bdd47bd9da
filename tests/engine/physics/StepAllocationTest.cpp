// A physics step of a scene whose bodies and contacts stay the same allocates nothing, neither
// through operator new nor through Bullet's own allocator: a frame at rest or in steady motion
// must not touch the heap.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

#include <LinearMath/btAlignedAllocator.h>

#include "PhysicsTestScene.h"
#include "engine/core/HeapCounter.h"
#include "engine/physics/SpringJoint.h"

using namespace PhysicsTesting;
using Engine::JointMotion;
using Engine::RigidBody;

namespace {

std::atomic<std::uint64_t> g_bulletAllocations{0};

void* CountingBulletAlloc(std::size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}

/// Routes Bullet's allocations through a counter while it lives; the memory comes from malloc as
/// with Bullet's default, so blocks allocated before or after are freed alike.
class BulletAllocationCounter {
public:
    BulletAllocationCounter() { btAlignedAllocSetCustom(&CountingBulletAlloc, &std::free); }
    ~BulletAllocationCounter() { btAlignedAllocSetCustom(nullptr, nullptr); }
    BulletAllocationCounter(const BulletAllocationCounter&) = delete;
    BulletAllocationCounter& operator=(const BulletAllocationCounter&) = delete;

    static std::uint64_t Count() { return g_bulletAllocations.load(std::memory_order_relaxed); }
};

struct Case {
    const char* label;
    // Builds the scene; the returned function runs before every frame (nothing when empty).
    std::function<void(PhysicsScene&)> build;
    int warmUpFrames;
    int countedFrames;
    // Whether some dynamic body must still be awake when counting ends (the solver did work).
    bool awake;
};

bool AnyAwake(PhysicsScene& scene) {
    return scene.Physics().AwakeNativeBodyCount() > 0;
}

}  // namespace

TEST(PhysicsStep, AScenePastItsFirstFramesAllocatesNothingPerStep) {
    // Prediction: once the first frames have sized the world's lists, the contact pairs and the
    // manifolds, a step reuses them; whatever the bodies do in between, nothing is allocated.
    const Case cases[] = {
        {"a welded tower asleep as one cluster",
         [](PhysicsScene& scene) {
             scene.Ground();
             scene.WeldedTower(10);
         },
         150, 50, false},
        {"a welded tower solved as joints, awake",
         [](PhysicsScene& scene) {
             scene.Physics().SetWelds(Engine::WeldMode::Joints);
             scene.Ground();
             scene.WeldedTower(10);
         },
         10, 40, true},
        {"a pile of loose boxes resting on the ground, awake",
         [](PhysicsScene& scene) {
             scene.Ground();
             for (int i = 0; i < 9; ++i) {
                 scene.Box("Box" + std::to_string(i), {1.1f * (i % 3), 0.5f + 1.0f * (i / 3), 0}, {1, 1, 1},
                           1.0f);
             }
         },
         40, 20, true},
        {"a weight bouncing on a spring",
         [](PhysicsScene& scene) {
             Engine::SceneObject& weight = scene.Box("Weight", {0, 3, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
             auto& spring = weight.AddComponent<Engine::SpringJoint>();
             spring.SetConnectedAnchor({0, 5, 0});
             spring.SetSpring(50.0f);
             spring.SetDamper(0.1f);
         },
         10, 40, true},
        {"a plank swinging on a free-Y hinge, a trigger riding on it",
         [](PhysicsScene& scene) {
             Engine::SceneObject& plank = scene.Box("Plank", {1, 2, 0}, {2, 0.2f, 0.5f}, 1.0f);
             Engine::ConfigurableJoint& hinge = scene.Weld(plank, nullptr);
             hinge.SetAnchor({-1, 0, 0});
             hinge.SetAngularYMotion(JointMotion::Free);
             auto& sensor = plank.AddComponent<Engine::BoxCollider>();
             sensor.SetSize({2.2f, 0.4f, 0.7f});
             sensor.SetIsTrigger(true);
             plank.GetComponent<RigidBody>()->SetUseGravity(false);
             plank.GetComponent<RigidBody>()->SetAngularVelocity({0, 2, 0});
             scene.Box("Post", {1, 2, 1.5f}, {0.2f, 0.2f, 0.2f}, 0.0f);
         },
         10, 40, true},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        c.build(scene);
        scene.Frames(c.warmUpFrames);
        BulletAllocationCounter bullet;
        const std::uint64_t bulletBefore = BulletAllocationCounter::Count();
        const std::uint64_t before = Engine::CoreTests::HeapAllocations();
        scene.Frames(c.countedFrames);
        const std::uint64_t allocations = Engine::CoreTests::HeapAllocations() - before;
        const std::uint64_t bulletAllocations = BulletAllocationCounter::Count() - bulletBefore;
        EXPECT_EQ(allocations, 0u) << c.label << ": operator new over " << c.countedFrames << " frames";
        EXPECT_EQ(bulletAllocations, 0u)
            << c.label << ": Bullet's allocator over " << c.countedFrames << " frames";
        EXPECT_EQ(AnyAwake(scene), c.awake) << c.label << ": bodies awake at the end";
    }
}
