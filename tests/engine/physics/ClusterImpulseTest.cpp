// A push on a part of a welded cluster counts once the frame's broken welds have split the
// cluster, however many splits and re-formings happen before the step: a blast that breaks the
// welds of a structure one after another leaves every freed piece its push.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "PhysicsTestScene.h"

using namespace PhysicsTesting;
using Engine::ConfigurableJoint;
using Engine::RigidBody;

namespace {

constexpr float Push = 2.0f;  // N·s along z on the part

/// A block held to the world by two rigid welds, and a part welded rigidly to the block; no
/// gravity, so only the push moves anything.
struct WeldedPair {
    explicit WeldedPair(PhysicsScene& scene) : scene(scene) {
        scene.Physics().SetGravity(glm::vec3(0.0f));
        block = &scene.Box("Block", {0, 3, 0}, {1, 1, 1}, 1.0f);
        part = &scene.Box("Part", {1.5f, 3, 0}, {1, 1, 1}, 1.0f);
        ground[0] = &Rigid(scene.Weld(*block, nullptr));
        ground[1] = &Rigid(scene.Weld(*block, nullptr));
        between = &Rigid(scene.Weld(*part, block));
    }
    static ConfigurableJoint& Rigid(ConfigurableJoint& joint) {
        joint.SetRigidWeld(true);
        return joint;
    }
    RigidBody& Body(Engine::SceneObject* object) { return *object->GetComponent<RigidBody>(); }
    /// Linear momentum of block and part together along z (N·s).
    float Momentum() { return Body(block).Velocity().z + Body(part).Velocity().z; }

    PhysicsScene& scene;
    Engine::SceneObject* block = nullptr;
    Engine::SceneObject* part = nullptr;
    ConfigurableJoint* ground[2] = {nullptr, nullptr};
    ConfigurableJoint* between = nullptr;
};

}  // namespace

TEST(ClusterImpulse, APushCountsForThePiecesLeftWhenTheFramesWeldsHaveBroken) {
    // Prediction: whatever the order of push, broken welds and reads of the world within one
    // frame, the step gives the pieces that are free the whole push (momentum Push) and leaves a
    // piece still welded to the world where it was (momentum 0).
    using Action = std::function<void(WeldedPair&)>;
    const Action push = [](WeldedPair& w) { w.Body(w.part).AddImpulse({0, 0, Push}); };
    const Action breakGround0 = [](WeldedPair& w) { w.ground[0]->SetEnabled(false); };
    const Action breakGround1 = [](WeldedPair& w) { w.ground[1]->SetEnabled(false); };
    const Action breakBetween = [](WeldedPair& w) { w.between->SetEnabled(false); };
    // Building what is pending re-forms the clusters in the middle of the frame, as a query or a
    // push on another body does.
    const Action read = [](WeldedPair& w) { w.scene.Physics().SyncTransforms(); };
    const struct {
        const char* label;
        std::vector<Action> actions;
        float momentum;
        bool blockMoves;
    } cases[] = {
        {"push, then both ground welds go", {push, breakGround0, breakGround1}, Push, true},
        {"push, one ground weld goes, the world is read, the other goes",
         {push, breakGround0, read, breakGround1},
         Push,
         true},
        {"one ground weld goes, the world is read, push, the other goes",
         {breakGround0, read, push, read, breakGround1},
         Push,
         true},
        {"push, one ground weld goes: still held", {push, breakGround0, read}, 0.0f, false},
        {"push, the part's weld goes, the world is read: the part flies alone",
         {push, read, breakBetween, read},
         Push,
         false},
    };
    for (const auto& c : cases) {
        PhysicsScene scene;
        WeldedPair pair(scene);
        scene.Frames(2);
        const glm::vec3 blockStart = pair.block->GetTransform().Position();
        for (const Action& action : c.actions)
            action(pair);
        scene.Frames(1);
        EXPECT_NEAR(pair.Momentum(), c.momentum, 1e-3f) << c.label;
        scene.Frames(10);
        const bool blockMoved = pair.block->GetTransform().Position() != blockStart;
        EXPECT_EQ(blockMoved, c.blockMoves) << c.label;
    }
}
