// The shipped screw connector prefab, unscrewed over the ground: its bolt and washer fly off
// together and land; and the world's floor removes whatever sinks below it, so that a connector
// lost over the edge still lets the demolition count reach its total.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/scene/Instantiate.h"
#include "game/structures/FallOffRemover.h"
#include "game/structures/Structure.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

using CoreTemplate::Scripts::DemolishData;

constexpr const char* ConnectorPrefab = "prefabs/structures/connector.json";
constexpr float BoltLength = 0.3f;  // m, head to shaft tip of the shipped bolt

TEST_F(StructureTest, AnUnscrewedPrefabBoltLandsOnTheGroundWithItsWasher) {
    CreateGround();
    CreatePart("Plank", {0.0f, 0.15f, 0.0f}, {2.0f, 0.3f, 1.0f});
    Engine::SceneObject& object = Engine::Instantiate(Engine::Template::Prefab(ConnectorPrefab));
    object.GetTransform().SetPosition({0.0f, 0.38f, 0.0f});
    world.Step();
    auto* connector = object.GetComponent<Connector>();
    ASSERT_NE(connector, nullptr);
    ASSERT_TRUE(connector->IsConnected());
    ASSERT_EQ(connector->Bolts().size(), 1u);
    Bolt& bolt = *connector->Bolts()[0].Get();
    Engine::Transform* washer = bolt.GetTransform().Find("Washer");
    ASSERT_NE(washer, nullptr) << ConnectorPrefab << ": the bolt carries its washer";

    connector->Unscrew(1.0f, 1.0f);
    world.Step();
    const float launchHeight = bolt.GetTransform().Position().y;
    world.StepSeconds(4.0f);

    const float height = bolt.GetTransform().Position().y;
    EXPECT_GT(height, 0.0f) << "the bolt stopped on the ground (it started at " << launchHeight << ")";
    EXPECT_LT(height, BoltLength) << "the bolt lies on the ground instead of hovering";
    EXPECT_EQ(washer->Parent(), &bolt.GetTransform()) << "the washer travels with its bolt";
    EXPECT_LT(glm::distance(washer->Position(), bolt.GetTransform().Position()), 0.1f)
        << "the washer sits under the bolt's head";
}

TEST_F(StructureTest, TheWorldFloorRemovesBodiesBelowItAndRecountsLostConnectors) {
    CreateGround();
    auto& remover = world.CreateObject("FallOffRemover").AddComponent<FallOffRemover>();
    remover.minHeight = -10.0f;
    // A dynamic part on the ground, one dropped beyond the ground's edge, a kinematic one placed
    // below the floor, and a plank beyond the edge held by a screw connector of its own.
    StructurePart& resting = CreatePart("Resting", {0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
    StructurePart& overEdge = CreatePart("OverEdge", {30.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    StructurePart& pinned = CreatePart("Pinned", {30.0f, -15.0f, 5.0f}, {1.0f, 1.0f, 1.0f});
    pinned.Body()->SetIsKinematic(true);
    CreatePart("Carried", {30.0f, 2.0f, 10.0f}, {1.0f, 0.3f, 1.0f});
    Connector& lost = CreateConnector("Lost", {30.0f, 2.25f, 10.0f});
    Connector& kept = CreateConnector("Kept", {0.0f, 1.1f, 0.0f});
    world.CreateObject("Structure").AddComponent<Structure>();
    DemolishRecorder recorder;
    world.Step();
    ASSERT_TRUE(lost.IsConnected());
    ASSERT_TRUE(kept.IsConnected());
    struct Case {
        const char* name;
        Engine::Ref<Engine::SceneObject> object;
        bool removed;
    } cases[] = {
        {"a part resting on the ground", Engine::Ref<Engine::SceneObject>(&resting.Owner()), false},
        {"a part that fell past the edge", Engine::Ref<Engine::SceneObject>(&overEdge.Owner()), true},
        {"a kinematic part below the floor", Engine::Ref<Engine::SceneObject>(&pinned.Owner()), false},
        {"a screw connector carried past the edge", Engine::Ref<Engine::SceneObject>(&lost.Owner()), true},
        {"a screw connector on the ground", Engine::Ref<Engine::SceneObject>(&kept.Owner()), false},
    };

    world.StepSeconds(3.0f);  // 2 m above the edge reaches -10 m in about 1.7 s

    for (const Case& test : cases)
        EXPECT_EQ(test.object.Get() == nullptr, test.removed) << test.name;
    EXPECT_EQ(remover.RemovedCount(), 3) << "the part, the carried plank and the connector";
    ASSERT_FALSE(recorder.published.empty()) << "a lost connector makes the structure recount";
    EXPECT_EQ(recorder.published.back(), DemolishData(0.5f, 2, 1));
}

}  // namespace
}  // namespace Game::Structures::Testing
