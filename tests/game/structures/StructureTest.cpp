/*
 * Checks that a structure publishes correct demolition counts as its connectors come off, and that
 * single parts report contacts and react to explosions. BuildRow lays out planks and connectors,
 * adds the structure and steps the world once, so the joins and the structure's start are done
 * before a test detaches anything. The counting tests create their recorder before the row, so a
 * publication at start-up would be caught as well. The structure is then read through
 * Structure::I(), and published records are compared as fraction, total and destroyed count.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/structures/Structure.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

using CoreTemplate::Scripts::DemolishData;
using CoreTemplate::Scripts::DemolishEventBus;
using CoreTemplate::Scripts::DemolishEventType;
using CoreTemplate::Scripts::StructureEventType;

class StructureCountTest : public StructureTest {
protected:
    /// Four planks side by side on the ground, each held by its own screw connector.
    std::vector<Connector*> BuildRow(int joinedCount = 4) {
        CreateGround();
        std::vector<Connector*> connectors;
        for (int i = 0; i < 4; ++i) {
            // Centres lie at -7.5, -2.5, 2.5 and 7.5; planks 1 wide leave gaps of 4, so no
            // connector can reach two planks.
            const float x = static_cast<float>(i) * 5.0f - 7.5f;
            const bool joins = i < joinedCount;
            if (joins)
                CreatePart("Plank" + std::to_string(i), {x, 0.25f, 0.0f}, {1.0f, 0.5f, 1.0f});
            // A plank's top is at 0.25 + 0.25 = 0.5, so a joining connector sits just above it at
            // 0.6. From index joinedCount on there is no plank, and the connector hangs at 8 with
            // nothing to join.
            connectors.push_back(
                &CreateConnector("Connector" + std::to_string(i), {x, joins ? 0.6f : 8.0f, 0.0f}));
        }
        world.CreateObject("Structure").AddComponent<Structure>();
        world.Step();
        return connectors;
    }
};

TEST_F(StructureCountTest, EveryDetachmentPublishesAnAbsoluteRecount) {
    DemolishRecorder recorder;
    std::vector<Connector*> connectors = BuildRow();
    EXPECT_EQ(Structure::I().ConnectorsTotalCount, 4);
    EXPECT_TRUE(recorder.published.empty()) << "nothing is published at start-up";

    for (Connector* connector : connectors)
        connector->Unscrew(1.0f, 1.0f);

    // With four connectors each detachment adds a quarter: 1/4 = 0.25, then 2/4 = 0.5, up to 4/4 =
    // 1.
    const std::vector<DemolishData> expected = {{0.25f, 4, 1}, {0.5f, 4, 2}, {0.75f, 4, 3}, {1.0f, 4, 4}};
    EXPECT_EQ(recorder.published, expected);
    EXPECT_EQ(Structure::I().ConnectorsDestroyedCount, 4);
}

TEST_F(StructureCountTest, NeverJoinedConnectorCountsFromTheFirstRecount) {
    DemolishRecorder recorder;
    std::vector<Connector*> connectors = BuildRow(3);
    EXPECT_FALSE(connectors[3]->IsConnected());

    connectors[0]->Unscrew(1.0f, 1.0f);

    ASSERT_EQ(recorder.published.size(), 1u);
    // One connector was just unscrewed and one never joined, so the recount finds 2 of 4
    // unconnected.
    EXPECT_EQ(recorder.published[0], DemolishData(0.5f, 4, 2));
}

TEST_F(StructureCountTest, RepeatedAndForeignDetachmentsPublishTheSameCounts) {
    DemolishRecorder recorder;
    std::vector<Connector*> connectors = BuildRow();
    auto& fixed = CreateConnector<StaticConnector>("Static", {0.0f, 20.0f, 0.0f});
    world.Step();

    connectors[0]->Unscrew(1.0f, 1.0f);
    connectors[0]->Explode({0.0f, 0.0f, 0.0f}, 1.0f);  // already broken
    fixed.Explode({0.0f, 0.0f, 0.0f}, 1.0f);           // not counted, still recounts

    const std::vector<DemolishData> expected = {{0.25f, 4, 1}, {0.25f, 4, 1}, {0.25f, 4, 1}};
    EXPECT_EQ(recorder.published, expected);
    EXPECT_EQ(Structure::I().ConnectorsTotalCount, 4) << "static connectors are not listed";
}

TEST_F(StructureCountTest, DisabledStructureMissesDetachmentsButCatchesUpAtTheNextRecount) {
    DemolishRecorder recorder;
    std::vector<Connector*> connectors = BuildRow();
    Structure::I().SetEnabled(false);
    connectors[0]->Unscrew(1.0f, 1.0f);
    EXPECT_TRUE(recorder.published.empty());

    Structure::I().SetEnabled(true);
    connectors[1]->Unscrew(1.0f, 1.0f);
    ASSERT_EQ(recorder.published.size(), 1u);
    // The first detachment went unseen, yet the count jumps to 2 of 4: it comes from the
    // connectors' present state, not from adding one per event.
    EXPECT_EQ(recorder.published[0], DemolishData(0.5f, 4, 2));
}

TEST_F(StructureTest, PartsReportContactsWithPartsAndGroundOnly) {
    struct Case {
        const char* below;  // tag of what the falling part lands on
        // Two parts touching report once each, which makes 2; on the ground only the falling part
        // reports.
        int expected;       // StructurePartCollided publications
    } cases[] = {{"StructurePart", 2}, {"Ground", 1}, {"Untagged", 0}};
    float x = 0.0f;
    for (const Case& c : cases) {
        // Built anew in each pass, so it counts this case's contacts alone.
        StructureEventCounter collided(StructureEventType::StructurePartCollided);
        Engine::SceneObject& base = world.CreateObject("Base");
        base.GetTransform().SetPosition({x, 0.0f, 0.0f});
        base.AddComponent<Engine::BoxCollider>().SetSize({1.0f, 0.2f, 1.0f});
        base.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
        if (std::string(c.below) == "StructurePart") {
            Tag(base, "StructurePart");
            base.AddComponent<StructurePart>();
        } else if (std::string(c.below) == "Ground") {
            Tag(base, "Ground");
        }
        // The part's underside starts at 0.6 - 0.25 = 0.35 and the base's top is at 0.1, so it
        // begins clear of the base and the contact comes from the fall.
        CreatePart("Falling", {x, 0.6f, 0.0f}, {0.5f, 0.5f, 0.5f});
        world.StepSeconds(1.0f);
        EXPECT_EQ(collided.count, c.expected) << "landing on " << c.below;
        x += 5.0f;
    }
}

TEST_F(StructureTest, PartExplosionPushesAwayFromTheCentre) {
    StructurePart& part = CreatePart("Plank", {1.0f, 5.0f, 0.0f}, {0.5f, 0.5f, 0.5f});
    // Without gravity the measured velocity comes from the explosion alone.
    part.Body()->SetUseGravity(false);
    world.Step();
    part.Explode({0.0f, 5.0f, 0.0f}, 2.0f);
    // Velocity times mass is the impulse received, so the expected number doesn't depend on the
    // part's mass.
    EXPECT_NEAR(part.Body()->Velocity().x * part.Body()->Mass(), 12.5f, 1e-4f);
    // Explosion and part are both at height 5, so the push has no vertical share.
    EXPECT_NEAR(part.Body()->Velocity().y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace Game::Structures::Testing
