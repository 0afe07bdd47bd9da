// A scripted demolition of the shipped sample structure ends in one exact state, the same in
// every build: the hash below is fixed, not merely two runs compared in one process.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/StateHash.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

constexpr std::uint64_t ExpectedClusterHash = 0x2da9de975da40561ull;

class DemolitionHashTest : public StructureTest {};

TEST_F(DemolitionHashTest, ScriptedDemolitionEndsInTheSameStateInEveryBuild) {
    // Every screw connector of the tower unscrewed in hierarchy order, one every 10 frames of one
    // physics step each, then 2 s to settle; the hash covers every body's pose.
    Engine::Random::InitState(7);
    world.GetWorld().GetSystem<Engine::PhysicsWorld>().SetWelds(Engine::WeldMode::Clusters);
    world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile("scenes/sample-structure.json");
    world.Step(1, 0.02f);
    std::vector<Connector*> connectors = world.GetWorld().FindAll<Connector>();
    ASSERT_EQ(connectors.size(), 16u);
    for (Connector* connector : connectors) {
        connector->Unscrew(1.0f, 1.0f);
        world.Step(10, 0.02f);
    }
    world.Step(100, 0.02f);
    Engine::Testing::StateHasher hasher;
    for (Engine::RigidBody* body : world.GetWorld().FindAll<Engine::RigidBody>())
        hasher.Add(body->GetTransform().Position()).Add(body->GetTransform().Rotation());
    const std::uint64_t hash = hasher.Value();
    EXPECT_EQ(hash, ExpectedClusterHash) << "the demolition ended elsewhere: 0x" << std::hex << hash;
}

}  // namespace
}  // namespace Game::Structures::Testing
