#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "NavTestScene.h"

using namespace NavigationTesting;

namespace {

/// Two agents cross paths round the wall while a part blocking the gap is knocked over and falls
/// through the physics; returns both agents' positions after every frame, as raw bits.
std::vector<std::uint32_t> CrossingRun() {
    NavScene scene;
    scene.Ground();
    scene.Wall();
    Engine::SceneObject& blocker = scene.GapBlocker(5.0f);
    scene.Surface();
    Engine::NavMeshAgent& first = scene.Agent(West, "First");
    Engine::NavMeshAgent& second = scene.Agent({5, 0, -3}, "Second");
    first.SetDestination(East);
    second.SetDestination({-5, 0, -3});
    first.stoppingDistance = 0.5f;
    std::vector<std::uint32_t> bits;
    for (int frame = 0; frame < 700; ++frame) {
        if (frame == 100)
            blocker.GetComponent<Engine::RigidBody>()->AddImpulse({0, 0, 60});  // slides out of the gap
        scene.Frames(1);
        for (Engine::NavMeshAgent* agent : {&first, &second}) {
            const glm::vec3 position = agent->GetTransform().Position();
            for (int axis = 0; axis < 3; ++axis) {
                std::uint32_t word = 0;
                std::memcpy(&word, &position[axis], sizeof(word));
                bits.push_back(word);
            }
        }
    }
    EXPECT_TRUE(first.HasArrived()) << "the first agent got through once the gap opened";
    EXPECT_TRUE(second.HasArrived()) << "the second agent got through once the gap opened";
    return bits;
}

}  // namespace

TEST(NavigationDeterminism, AgentsWalkTheSameStepsInEveryRun) {
    const std::vector<std::uint32_t> once = CrossingRun();
    const std::vector<std::uint32_t> again = CrossingRun();
    ASSERT_EQ(once.size(), again.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        ASSERT_EQ(once[i], again[i]) << "first difference at frame " << i / 6 << ", agent " << (i / 3) % 2
                                     << ", axis " << i % 3;
    }
}
