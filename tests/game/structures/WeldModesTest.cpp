// Connector welds as one rigid cluster against welds as solved joints: the shipped structures
// behave the same to a player (clusters do not creep at all), and a cluster split by a broken
// connector gives each piece the velocity its point had.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/structures/JointMotionConfiguration.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

using Engine::WeldMode;

const char* Name(WeldMode mode) {
    return mode == WeldMode::Clusters ? "clusters" : "joints";
}

/// The shipped scenes that hold a structure.
std::vector<std::string> StructureScenes() {
    std::vector<std::string> scenes;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BOLTFALL_CONTENT_DIR) / "scenes")) {
        if (entry.path().extension() != ".json")
            continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.find("prefabs/structures/") != std::string::npos)
            scenes.push_back("scenes/" + entry.path().filename().string());
    }
    std::sort(scenes.begin(), scenes.end());
    return scenes;
}

class WeldModesTest : public StructureTest {
protected:
    Engine::PhysicsWorld& Physics() { return world.GetWorld().GetSystem<Engine::PhysicsWorld>(); }

    void Load(const std::string& scene, WeldMode mode) {
        Physics().SetWelds(mode);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(scene);
        world.Step();  // Start: connectors join
    }

    std::map<std::string, glm::vec3> PartPositions() {
        std::map<std::string, glm::vec3> positions;
        for (StructurePart* part : world.GetWorld().FindAll<StructurePart>())
            positions[part->Owner().Path()] = part->GetTransform().Position();
        return positions;
    }

    std::set<std::string> AwakeBodies() {
        std::set<std::string> names;
        for (Engine::RigidBody* body : world.GetWorld().FindAll<Engine::RigidBody>()) {
            if (!body->IsKinematic() && !body->IsSleeping())
                names.insert(body->Owner().Path());
        }
        return names;
    }
};

class ShippedStructure : public WeldModesTest,
                         public ::testing::WithParamInterface<std::tuple<std::string, WeldMode>> {};

TEST_P(ShippedStructure, StandsStillAndSleeps) {
    // Prediction: welded as clusters nothing moves at all; as joints, parts creep by under 1 cm.
    const auto& [scene, mode] = GetParam();
    const std::string label = scene + " with " + Name(mode);
    Load(scene, mode);
    const std::map<std::string, glm::vec3> start = PartPositions();
    ASSERT_FALSE(start.empty()) << label;
    world.StepSeconds(2.0f);
    EXPECT_EQ(AwakeBodies(), std::set<std::string>{}) << label << ": asleep after 2 s";
    world.StepSeconds(8.0f);
    float worst = 0.0f;
    std::string worstName;
    for (const auto& [name, position] : PartPositions()) {
        const float drift = glm::length(position - start.at(name));
        if (drift > worst) {
            worst = drift;
            worstName = name;
        }
    }
    if (mode == WeldMode::Clusters) {
        EXPECT_EQ(worst, 0.0f) << label << ": " << worstName << " crept";
    } else {
        EXPECT_LT(worst, 0.01f) << label << ": " << worstName << " crept";
    }
}

TEST_F(WeldModesTest, ASplitBarGivesEachPieceTheVelocityOfItsPoint) {
    // Three parts in a line, floating, welded through two connectors; the bar is set turning and
    // drifting, then the connector between the first two parts goes. Prediction: in the same
    // frame each part moves exactly as its point of the old rigid bar did (v + w x r), and the
    // last two parts stay one body.
    Engine::Physics::SetGravity(glm::vec3(0.0f));
    std::vector<StructurePart*> parts;
    for (int i = 0; i < 3; ++i)
        parts.push_back(&CreatePart("Part" + std::to_string(i), {1.2f * i, 3, 0}, {1.0f, 0.4f, 0.4f}));
    Connector& first = CreateConnector("First", {0.6f, 3, 0});
    CreateConnector("Second", {1.8f, 3, 0});
    world.Step();
    ASSERT_EQ(Physics().Welds(), WeldMode::Clusters);
    for (StructurePart* part : parts)
        ASSERT_TRUE(part->Body()->IsInCluster()) << part->Owner().Name();
    parts[2]->Body()->AddImpulse({0, 0, 2});
    parts[0]->Body()->AddImpulse({0, 1, 0});
    world.StepSeconds(0.2f);
    std::vector<glm::vec3> velocities;
    for (StructurePart* part : parts)
        velocities.push_back(part->Body()->Velocity());
    const glm::vec3 spin = parts[1]->Body()->AngularVelocity();
    ASSERT_GT(glm::length(spin), 0.1f) << "the bar turns";

    first.Unscrew(1.0f, 1.0f);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_LT(glm::length(parts[i]->Body()->Velocity() - velocities[i]), 1e-4f)
            << parts[i]->Owner().Name();
        EXPECT_LT(glm::length(parts[i]->Body()->AngularVelocity() - spin), 1e-4f) << parts[i]->Owner().Name();
    }
    EXPECT_FALSE(parts[0]->Body()->IsInCluster()) << "the first part flies alone";
    EXPECT_TRUE(parts[1]->Body()->IsInCluster() && parts[2]->Body()->IsInCluster())
        << "the rest stays welded";
    const float spacing =
        glm::length(parts[2]->GetTransform().Position() - parts[1]->GetTransform().Position());
    world.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(glm::length(parts[2]->GetTransform().Position() - parts[1]->GetTransform().Position()),
                    spacing)
        << "the welded pair is rigid";
}

TEST_F(WeldModesTest, APartWeldedToTheGroundStaysUntilItsLastGroundWeldGoes) {
    // A block held beside a kinematic wall by two connectors. Prediction: with one connector gone
    // it does not move at all; with both gone it falls.
    Engine::SceneObject& wall = world.CreateObject("Wall");
    Tag(wall, "Ground");
    wall.GetTransform().SetPosition({-1.0f, 3.0f, 0.0f});
    wall.AddComponent<Engine::BoxCollider>().SetSize({1.0f, 3.0f, 3.0f});
    wall.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    StructurePart& block = CreatePart("Block", {0, 3, 0}, {1, 1, 1});
    Connector& front = CreateConnector("Front", {-0.5f, 3, 0.6f});
    Connector& back = CreateConnector("Back", {-0.5f, 3, -0.6f});
    world.Step();
    const glm::vec3 start = block.GetTransform().Position();
    front.Unscrew(1.0f, 1.0f);
    world.StepSeconds(1.0f);
    EXPECT_EQ(block.GetTransform().Position(), start) << "one weld to the wall still holds it fast";
    back.Unscrew(1.0f, 1.0f);
    world.StepSeconds(0.5f);
    EXPECT_LT(block.GetTransform().Position().y, start.y - 0.5f) << "freed, it falls";
}

INSTANTIATE_TEST_SUITE_P(WeldModes, ShippedStructure,
                         ::testing::Combine(::testing::ValuesIn(StructureScenes()),
                                            ::testing::Values(WeldMode::Clusters, WeldMode::Joints)),
                         [](const auto& info) {
                             std::string name =
                                 std::filesystem::path(std::get<0>(info.param)).stem().string() + "_" +
                                 Name(std::get<1>(info.param));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace Game::Structures::Testing
