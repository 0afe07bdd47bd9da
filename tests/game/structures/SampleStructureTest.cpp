// The shipped sample structure (content/scenes/sample-structure.json) loaded through the real
// scene loader: it must stand untouched, and removing its balcony connector must drop the
// balcony alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "game/structures/Structure.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

using CoreTemplate::Scripts::DemolishData;
using CoreTemplate::Scripts::DemolishEventBus;
using CoreTemplate::Scripts::DemolishEventType;

constexpr const char* SampleScene = "scenes/sample-structure.json";
// Both counts pin the content of the scene: adding or removing a part or connector there means
// editing them, and also the 1/16 and 16 written out in the balcony test.
constexpr std::size_t TowerParts = 14;
constexpr std::size_t TowerScrewConnectors = 16;
constexpr float AllowedDrift = 0.01f;  // m

// Each test loads the scene afresh and reaches it through `tower`. Snapshots are plain positions
// keyed by part name, so they stay valid while the simulation moves the parts.
class SampleStructureTest : public StructureTest {
protected:
    void SetUp() override {
        Engine::Scene& scene = world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(SampleScene);
        for (Engine::SceneObject* root : scene.RootObjects()) {
            if (root->Name() == "Tower")
                tower = &root->GetTransform();
        }
        // A fatal failure in SetUp keeps googletest from running the test body, so no helper meets
        // a null `tower`.
        ASSERT_NE(tower, nullptr) << SampleScene << " has no root named Tower";
        world.Step();  // Start: connectors join, the structure lists them
    }

    Engine::SceneObject& Object(const std::string& name) const {
        Engine::Transform* found = tower->Find(name);
        EXPECT_NE(found, nullptr) << "Tower/" << name;
        return found->Owner();
    }

    std::vector<StructurePart*> Parts() const {
        // Inactive objects are included so that a part switched off in the scene still enters the
        // count.
        return tower->Owner().GetComponentsInChildren<StructurePart>(Engine::Include::Inactive);
    }
    std::vector<Connector*> Connectors() const {
        return tower->Owner().GetComponentsInChildren<Connector>(Engine::Include::Inactive);
    }

    /// World positions of every part, by name.
    std::map<std::string, glm::vec3> PartPositions() const {
        // The name is the key, so part names must be distinct: of two alike the later would
        // replace the earlier, and only that one would be compared.
        std::map<std::string, glm::vec3> positions;
        for (StructurePart* part : Parts())
            positions[part->Owner().Name()] = part->GetTransform().Position();
        return positions;
    }

    /// The part (other than `except`) farthest from where `before` saw it, and how far (m).
    std::pair<std::string, float> WorstDrift(const std::map<std::string, glm::vec3>& before,
                                             const std::string& except = "") const {
        // If nothing moved, the strict comparison below leaves this empty name and 0 m as the
        // result.
        std::pair<std::string, float> worst{"", 0.0f};
        for (const auto& [name, position] : PartPositions()) {
            if (name == except)
                continue;
            // `at` throws for a name missing from the snapshot, so `before` must come from
            // PartPositions on the same tower. Only the distance moved counts; a part turning
            // about its own origin shows no drift.
            const float drift = glm::length(position - before.at(name));
            if (drift > worst.second)
                worst = {name, drift};
        }
        return worst;
    }

    /// The lowest corner of a unit box collider scaled by its object's transform (world y, m).
    static float LowestPoint(const Engine::SceneObject& part) {
        const Engine::Transform& transform = part.GetTransform();
        float lowest = std::numeric_limits<float>::infinity();
        // Bits 0, 1 and 2 of `corner` pick the sign of x, y and z: corner 5 is binary 101 and
        // gives (0.5, -0.5, 0.5). All eight are tried because a tilted box can rest on any of
        // them.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                  (corner & 4) ? 0.5f : -0.5f);
            lowest = std::min(lowest, transform.TransformPoint(local).y);
        }
        return lowest;
    }

    Engine::Transform* tower = nullptr;
};

TEST_F(SampleStructureTest, EveryScrewConnectorJoinsAtStartAndTheStructureListsThemAll) {
    ASSERT_EQ(Parts().size(), TowerParts);
    const std::vector<Connector*> connectors = Connectors();
    ASSERT_EQ(connectors.size(), TowerScrewConnectors);
    for (Connector* connector : connectors) {
        EXPECT_TRUE(connector->IsConnected()) << connector->Owner().Path();
        // A connector that reaches a single body holds nothing to anything.
        EXPECT_GE(connector->AttachedBodies().size(), 2u) << connector->Owner().Path();
        EXPECT_FALSE(connector->Bolts().empty()) << connector->Owner().Path();
    }
    // The cast matches the signed counter, which avoids a signed and unsigned comparison inside
    // the macro.
    EXPECT_EQ(Structure::I().ConnectorsTotalCount, static_cast<std::int32_t>(TowerScrewConnectors));
    EXPECT_EQ(Structure::I().Connectors().size(), TowerScrewConnectors);

    // Every part is held by some connector, and the balcony by exactly one.
    for (StructurePart* part : Parts()) {
        std::vector<std::string> holders;
        for (Connector* connector : connectors) {
            const auto& bodies = connector->AttachedBodies();
            // Bodies are matched by pointer, and a connector is listed once for a part however
            // many of its attached bodies there are.
            if (std::any_of(bodies.begin(), bodies.end(),
                            [&](const auto& body) { return body.Get() == part->Body(); })) {
                holders.push_back(connector->Owner().Name());
            }
        }
        EXPECT_FALSE(holders.empty()) << part->Owner().Path() << " is held by no connector";
        if (part->Owner().Name() == "Balcony") {
            // Comparing whole vectors checks the number of holders as well as the name: a second
            // connector reaching the balcony would fail here, and the drop test depends on there
            // being none.
            EXPECT_EQ(holders, std::vector<std::string>{"BalconyBolt"});
        }
    }
    EXPECT_FALSE(world.Logs().Contains("skips collider")) << "a connector reached a collider without a body";
}

TEST_F(SampleStructureTest, StandsStillForTenSecondsOfSimulatedTime) {
    const std::map<std::string, glm::vec3> start = PartPositions();
    // Summed before the simulation runs, then compared with the physics world's own total, so a
    // joint lost later shows up even if its connector still calls itself connected.
    std::size_t joints = 0;
    for (Connector* connector : Connectors())
        joints += connector->Joints().size();
    // Drift is taken from the start, not from the previous second, so slow creep adds up: 3 mm a
    // second passes at 3 s with 9 mm and fails at 4 s with 12 mm.
    for (int second = 1; second <= 10; ++second) {
        world.StepSeconds(1.0f);
        const auto [name, drift] = WorstDrift(start);
        ASSERT_LE(drift, AllowedDrift) << name << " drifted " << drift << " m after " << second << " s";
    }
    EXPECT_EQ(world.GetWorld().GetSystem<Engine::PhysicsWorld>().JointCount(), joints)
        << "every joint the connectors made still ties its bodies";
    for (Connector* connector : Connectors())
        EXPECT_TRUE(connector->IsConnected()) << connector->Owner().Path();
}

TEST_F(SampleStructureTest, UnscrewingTheBalconyBoltDropsTheBalconyAndLeavesTheRestStanding) {
    // Subscribed after SetUp, so publications from the start are not recorded, while one during
    // the settling second would break the count of exactly one below.
    DemolishRecorder recorder;
    world.StepSeconds(1.0f);  // settle
    const std::map<std::string, glm::vec3> before = PartPositions();
    Engine::SceneObject& balcony = Object("Balcony");
    auto* balconyBolt = Object("BalconyBolt").GetComponent<Connector>();
    ASSERT_NE(balconyBolt, nullptr);
    auto& physics = world.GetWorld().GetSystem<Engine::PhysicsWorld>();
    // Both numbers are read before unscrewing, because the joints they count are gone afterwards.
    const std::size_t jointsBefore = physics.JointCount();
    const std::size_t balconyJoints = balconyBolt->Joints().size();
    ASSERT_GT(LowestPoint(balcony), 0.5f) << "the balcony starts well above the ground";

    balconyBolt->Unscrew(1.0f, 1.0f);
    // A single frame has to be enough for the joints to go, the bolts to detach and the progress
    // to be published.
    world.Step();

    EXPECT_FALSE(balconyBolt->IsConnected());
    for (const auto& joint : balconyBolt->Joints())
        EXPECT_EQ(joint.Get(), nullptr) << "its joints are destroyed";
    EXPECT_EQ(physics.JointCount(), jointsBefore - balconyJoints);
    for (const auto& bolt : balconyBolt->Bolts())
        EXPECT_TRUE(bolt.Get()->IsDetached());
    EXPECT_EQ(Played(Engine::HapticFeedback::Success), 1u);
    ASSERT_EQ(recorder.published.size(), 1u);
    // One of 16 connectors is off, so progress is 1/16 = 0.0625, which a float holds exactly.
    EXPECT_EQ(recorder.published[0], DemolishData(1.0f / 16.0f, 16, 1));

    world.StepSeconds(3.0f);

    EXPECT_LT(LowestPoint(balcony), 0.05f) << "the balcony reaches the ground";
    EXPECT_GT(LowestPoint(balcony), -0.05f) << "and rests on it";
    // The balcony is left out because its own fall would otherwise be the worst drift.
    const auto [name, drift] = WorstDrift(before, "Balcony");
    EXPECT_LE(drift, AllowedDrift) << name << " moved " << drift << " m once the balcony fell";
    for (Connector* connector : Connectors()) {
        if (connector != balconyBolt) {
            EXPECT_TRUE(connector->IsConnected()) << connector->Owner().Path();
        }
    }
}

}  // namespace
}  // namespace Game::Structures::Testing
