#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavTestScene.h"

using namespace NavigationTesting;
using Engine::NavMeshPathStatus;

namespace {

float Horizontal(glm::vec3 v) {
    return glm::length(glm::vec2(v.x, v.z));
}

}  // namespace

// West to east round the wall is about 22.6 m. At 3.5 m/s the agent brakes at 8 m/s² (0.77 m at
// full speed) once the distance left is at most its stopping distance, so it comes to rest
// between (stoppingDistance − 0.8 m) and stoppingDistance from the destination.
TEST(NavMeshAgent, WalksRoundTheWallAndStopsWithinItsStoppingDistance) {
    for (float stop : {0.0f, 1.0f, 3.5f}) {
        NavScene scene;
        scene.Level();
        Engine::NavMeshAgent& agent = scene.Agent(West);
        agent.stoppingDistance = stop;
        ASSERT_TRUE(agent.IsOnNavMesh()) << stop;
        ASSERT_TRUE(agent.SetDestination(East)) << stop;
        Engine::Transform& transform = agent.GetTransform();
        glm::vec3 last = transform.Position();
        float fastest = 0.0f;
        float farthestNorth = -10.0f;
        bool crossedWall = false;
        int frames = 0;
        for (; frames < 600 && !agent.HasArrived(); ++frames) {
            scene.Frames(1);
            const glm::vec3 now = transform.Position();
            fastest = std::max(fastest, Horizontal(now - last) / Step);
            farthestNorth = std::max(farthestNorth, now.z);
            crossedWall = crossedWall || (std::abs(now.x) < 0.9f && now.z < 4.0f);
            last = now;
        }
        ASSERT_TRUE(agent.HasArrived()) << stop << ": still " << agent.RemainingDistance() << " m to go";
        // 22.6 m at 3.5 m/s is 6.5 s; reaching speed, the turns and the slow last metre (up to
        // 1.3 s more with no stopping distance) add up to 2.5 s.
        EXPECT_LT(static_cast<float>(frames) * Step, 9.0f) << stop << ": 6.5 to 9 s of walking";
        EXPECT_LE(fastest, agent.speed * 1.01f) << stop << ": never faster than its speed";
        EXPECT_GT(farthestNorth, 4.0f) << stop << ": went round the wall's end";
        EXPECT_FALSE(crossedWall) << stop << ": never through the wall";
        EXPECT_LE(agent.RemainingDistance(), stop + ArrivalSlack) << stop;

        scene.Seconds(1.0f);
        const glm::vec3 rest = transform.Position();
        const float left = Horizontal(rest - East);
        EXPECT_LE(left, stop + ArrivalSlack) << stop << ": rests within the stopping distance";
        EXPECT_GE(left, stop - 0.8f) << stop << ": and does not walk on past it";
        EXPECT_LT(glm::length(agent.Velocity()), 0.01f) << stop << ": at rest";
        scene.Seconds(1.0f);
        EXPECT_LT(glm::length(transform.Position() - rest), 0.01f) << stop << ": and stays there";
    }
}

// The gap at the wall's end is blocked: the agent walks to the nearest reachable point, waits
// there, and goes on by itself (the crowd looks again about once a second) when the part goes.
TEST(NavMeshAgent, WaitsAtTheEndOfAPartialPathAndGoesOnWhenTheWayOpens) {
    NavScene scene;
    scene.Ground();
    scene.Wall();
    Engine::SceneObject& blocker = scene.GapBlocker(0.0f);
    scene.Surface();
    Engine::NavMeshAgent& agent = scene.Agent(West);
    agent.SetDestination(East);
    scene.Seconds(8.0f);
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathPartial) << StatusName(agent.PathStatus());
    EXPECT_FALSE(agent.HasArrived()) << "a partial path is never arrived at";
    EXPECT_LT(glm::length(agent.Velocity()), 0.01f) << "it holds still";
    EXPECT_LT(agent.GetTransform().Position().x, -0.9f) << "on its own side of the blocked gap";

    scene.world.GetWorld().Destroy(blocker);
    int frames = 0;
    for (; frames < 500 && !agent.HasArrived(); ++frames)
        scene.Frames(1);
    ASSERT_TRUE(agent.HasArrived()) << "still " << agent.RemainingDistance() << " m to go";
    // A new search within about a second, then 19.5 m at 3.5 m/s and the slow arrival.
    EXPECT_LT(static_cast<float>(frames) * Step, 9.0f) << "replanned within about a second, then walked";
    EXPECT_LE(Horizontal(agent.GetTransform().Position() - East), ArrivalSlack);
}

// A path computed ahead and handed over is walked as it is: no search is pending, the distance
// left is the path's length, and it arrives.
TEST(NavMeshAgent, WalksAPathItIsGiven) {
    NavScene scene;
    scene.Level();
    Engine::NavMeshAgent& agent = scene.Agent(West);
    Engine::NavMeshPath path;
    ASSERT_TRUE(agent.CalculatePath(East, path));
    ASSERT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(Horizontal(agent.GetTransform().Position() - West), 0.01f) << "computing does not move it";
    EXPECT_FALSE(agent.HasPath()) << "nor send it";
    ASSERT_TRUE(agent.SetPath(path));
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_NEAR(agent.RemainingDistance(), path.Length(), 0.05f);
    EXPECT_LT(Horizontal(agent.Destination() - East), 0.05f);
    scene.Seconds(9.0f);
    EXPECT_TRUE(agent.HasArrived());
    EXPECT_LE(Horizontal(agent.GetTransform().Position() - East), ArrivalSlack);

    Engine::NavMeshPath invalid;
    EXPECT_FALSE(agent.SetPath(invalid)) << "an invalid path is refused";
}

// Turning: facing +z and sent along +x, the heading turns by at most angularSpeed × step.
TEST(NavMeshAgent, TurnsTowardsWhereItWalksAtItsAngularSpeed) {
    NavScene scene;
    scene.Ground();
    scene.Surface().Bake();
    Engine::NavMeshAgent& agent = scene.Agent({-6, 0, 0});
    agent.angularSpeed = 90.0f;
    agent.SetDestination({6, 0, 0});
    float heading = 0.0f;
    float largestTurn = 0.0f;
    for (int frame = 0; frame < 100; ++frame) {
        scene.Frames(1);
        const glm::vec3 forward = agent.GetTransform().Forward();
        const float now = glm::degrees(std::atan2(forward.x, forward.z));
        largestTurn = std::max(largestTurn, std::abs(now - heading));
        heading = now;
    }
    EXPECT_LE(largestTurn, 90.0f * Step + 0.01f);
    EXPECT_NEAR(heading, 90.0f, 0.5f) << "faces +x after a second";

    agent.updateRotation = false;
    agent.GetTransform().SetEulerAngles({0, 0, 0});
    agent.SetDestination({-6, 0, 0});
    scene.Frames(20);
    EXPECT_NEAR(agent.GetTransform().Forward().z, 1.0f, 1e-4f) << "without updateRotation the heading stays";
}

TEST(NavMeshAgent, IsPlacedWhereItsObjectStandsAndFollowsItsObjectAndItsSwitch) {
    NavScene scene;
    // The agent and its destination come before the surface, as in a level's Awake order.
    Engine::NavMeshAgent& agent = scene.Agent(West);
    EXPECT_TRUE(agent.SetDestination(East)) << "waits for the mesh";
    EXPECT_TRUE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity());
    scene.Level();
    EXPECT_TRUE(agent.IsOnNavMesh()) << "placed when the mesh is baked";
    scene.Seconds(1.0f);
    EXPECT_GT(Horizontal(agent.GetTransform().Position() - West), 1.0f) << "and sent on its way";

    agent.SetEnabled(false);
    const glm::vec3 stopped = agent.GetTransform().Position();
    EXPECT_FALSE(agent.IsOnNavMesh()) << "a disabled agent is off the mesh";
    EXPECT_FALSE(agent.SetDestination(East)) << "and takes no destination";
    Engine::NavMeshPath path;
    EXPECT_FALSE(agent.CalculatePath(East, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
    scene.Seconds(1.0f);
    EXPECT_EQ(agent.GetTransform().Position(), stopped) << "it does not move while disabled";

    // Code may move the object while the agent is off; enabling it places it there.
    agent.GetTransform().SetPosition({-6, 0, 6});
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.HasPath()) << "the old destination was forgotten";
    EXPECT_LT(Horizontal(agent.GetTransform().Position() - glm::vec3(-6, 0, 6)), 0.01f);

    // Moved by code while walking: it carries on from the new place.
    agent.SetDestination({-6, 0, -6});
    scene.Frames(5);
    agent.GetTransform().SetPosition({6, 0, 6});
    scene.Seconds(8.0f);
    EXPECT_TRUE(agent.HasArrived());
    EXPECT_LT(Horizontal(agent.GetTransform().Position() - glm::vec3(-6, 0, -6)), ArrivalSlack)
        << "arrived from the east side, round the wall";

    EXPECT_FALSE(agent.Warp({14, 0, 0})) << "no mesh there";
    EXPECT_LT(Horizontal(agent.GetTransform().Position() - glm::vec3(-6, 0, -6)), ArrivalSlack)
        << "not moved";
    EXPECT_TRUE(agent.Warp({3, 0, 3}));
    EXPECT_LT(Horizontal(agent.GetTransform().Position() - glm::vec3(3, 0, 3)), 0.01f) << "warped at once";
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));

    // Placed in mid-air beside the ground: off the mesh until its object is brought over it.
    Engine::NavMeshAgent& stray = scene.Agent({15, 0, 0}, "Stray");
    EXPECT_FALSE(stray.IsOnNavMesh());
    EXPECT_FALSE(stray.CalculatePath(East, path));
    stray.GetTransform().SetPosition({8, 0, 0});
    scene.Frames(1);
    EXPECT_TRUE(stray.IsOnNavMesh()) << "placed once its object stands over the mesh";
}
