// A scripted demolition of the shipped sample structure ends in one exact state, the same in
// every build: the hash below is fixed, not merely two runs compared in one process.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

constexpr std::uint64_t ExpectedClusterHash = 0x2da9de975da40561ull;

std::uint64_t Mix(std::uint64_t hash, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (hash ^ bits) * 1099511628211ull;
}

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
    std::uint64_t hash = 1469598103934665603ull;
    for (Engine::RigidBody* body : world.GetWorld().FindAll<Engine::RigidBody>()) {
        const glm::vec3 p = body->GetTransform().Position();
        const glm::quat q = body->GetTransform().Rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            hash = Mix(hash, v);
    }
    EXPECT_EQ(hash, ExpectedClusterHash) << "the demolition ended elsewhere: 0x" << std::hex << hash;
}

}  // namespace
}  // namespace Game::Structures::Testing
