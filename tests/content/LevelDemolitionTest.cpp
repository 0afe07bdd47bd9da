// The shipped demolition levels, each loaded from its scene file into a running world with real
// physics, and played through simulated fingers: every counted connector must be reachable from
// the play view or after an orbit, unscrewing them all must win the level, and the structure must
// come down (most parts fall, nothing stays up high).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "content/LevelPlayer.h"
#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "game/scenarios/ScenarioManager.h"
#include "game/structures/Structure.h"
#include "game/structures/StructurePart.h"
#include "testing/GameTestWorld.h"
#include "ui/MainCanvas.h"

namespace Game::Levels::Testing {
namespace {

using CoreTemplate::Scripts::DemolishData;
using CoreTemplate::Scripts::DemolishEventBus;
using CoreTemplate::Scripts::DemolishEventType;
using CoreTemplate::Scripts::ScenarioType;
using Game::Structures::Connector;
using Game::Structures::Structure;
using Game::Structures::StructurePart;

struct Level {
    const char* scene;
    ScenarioType type;
    int minConnectors;
    int maxConnectors;
    // A teaching level shows every bolt at once: no orbit is needed to find one.
    bool allInPlayView;
};

const Level Levels[] = {
    {"scenes/level-1.json", ScenarioType::Default, 3, 4, true},
    {"scenes/level-2.json", ScenarioType::Default, 8, 15, false},
    {"scenes/level-3.json", ScenarioType::Default, 8, 15, false},
};

constexpr float AllowedDrift = 0.01f;    // m a part may move while nobody touches the level
constexpr float FallenDrop = 0.4f;       // m a part's centre must sink to count as fallen
constexpr float FallenShare = 0.75f;     // of the parts that must fall
constexpr float KeptHeightShare = 0.5f;  // of the highest part's starting height left standing at most

/// Records every demolition progress publication.
struct DemolishRecorder {
    DemolishRecorder() {
        DemolishEventBus::Subscribe(DemolishEventType::DemolishProgressChanged, this,
                                    &DemolishRecorder::Heard);
    }
    ~DemolishRecorder() {
        DemolishEventBus::Unsubscribe(DemolishEventType::DemolishProgressChanged, this,
                                      &DemolishRecorder::Heard);
    }
    void Heard(DemolishData data) { published.push_back(data); }
    std::vector<DemolishData> published;
};

/// One level scene loaded alone into a fresh world, started and settled.
class LoadedLevel {
public:
    explicit LoadedLevel(const Level& level, Engine::WeldMode welds = Engine::WeldMode::Clusters) {
        world.GetWorld().GetSystem<Engine::PhysicsWorld>().SetWelds(welds);
        // As `--scene` starts a level: in play, the menu closed, so fingers reach the level.
        Game::UI::MainCanvas::SetOpenInPlay(true);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(level.scene);
        loadFrame = Engine::Time::FrameCount();
        world.GetWorld().StartLevelClock();
        world.Step(2);  // Start: connectors join, the structure lists them
    }

    /// The dynamic parts of the structure (scenery stone is kinematic and stays).
    std::vector<StructurePart*> Parts() const {
        std::vector<StructurePart*> parts;
        for (StructurePart* part : world.GetWorld().FindAll<StructurePart>()) {
            if (part->Body() && !part->Body()->IsKinematic())
                parts.push_back(part);
        }
        return parts;
    }
    std::map<std::string, glm::vec3> Positions() const {
        std::map<std::string, glm::vec3> positions;
        for (StructurePart* part : Parts())
            positions[part->Owner().Path()] = part->GetTransform().Position();
        return positions;
    }

    mutable Game::Testing::GameTestWorld world;
    std::int64_t loadFrame = 0;
};

std::string Names(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

TEST(Levels, EachIsADemolitionOfItsKindThatStandsStillUntilTouched) {
    for (const Level& level : Levels) {
        SCOPED_TRACE(level.scene);
        LoadedLevel loaded(level);
        ASSERT_TRUE(Game::Scenarios::ScenarioManager::I().CurrentScenario()) << "the level has a scenario";
        EXPECT_EQ(Game::Scenarios::ScenarioManager::I().CurrentScenarioType(), level.type);
        const std::int32_t total = Structure::I().ConnectorsTotalCount;
        EXPECT_GE(total, level.minConnectors);
        EXPECT_LE(total, level.maxConnectors);

        LevelPlayer player(loaded.world, PickOrder::ListOrder, loaded.loadFrame);
        std::vector<std::string> hidden;
        for (const auto& entry : Structure::I().Connectors()) {
            const Connector& connector = *entry.Get();
            EXPECT_TRUE(connector.IsConnected()) << connector.Owner().Path();
            // A connector that reaches a single body holds nothing to anything.
            EXPECT_GE(connector.AttachedBodies().size(), 2u) << connector.Owner().Path();
            if (!player.GrabPoint(connector))
                hidden.push_back(connector.Owner().Name());
        }
        if (level.allInPlayView) {
            EXPECT_TRUE(hidden.empty()) << "hidden from the play view: " << Names(hidden);
        }
        EXPECT_LT(hidden.size(), static_cast<std::size_t>(total))
            << "the play view shows some bolt to start with";

        const std::map<std::string, glm::vec3> start = loaded.Positions();
        loaded.world.StepSeconds(10.0f);
        for (const auto& [name, position] : loaded.Positions()) {
            EXPECT_LE(glm::distance(position, start.at(name)), AllowedDrift) << name << " moved untouched";
        }
        EXPECT_FALSE(loaded.world.Logs().Contains("skips collider"))
            << "a connector reached a collider without a body";
    }
}

/// Plays `level` in `order` with the welds made as `welds`, and checks that it is won and down.
void PlayAndExpectTheStructureDown(const Level& level, PickOrder order, Engine::WeldMode welds) {
    LoadedLevel loaded(level, welds);
    DemolishRecorder recorder;
    const std::map<std::string, glm::vec3> start = loaded.Positions();
    float highestStart = 0.0f;
    for (const auto& [name, position] : start)
        highestStart = std::max(highestStart, position.y);
    const std::int32_t total = Structure::I().ConnectorsTotalCount;

    LevelPlayer player(loaded.world, order, loaded.loadFrame);
    const std::vector<std::string> left = player.UnscrewAll();
    ASSERT_TRUE(left.empty()) << "out of reach: " << Names(left) << " (unscrewed " << Names(player.unscrewed)
                              << " with " << player.orbits << " orbits; " << player.log << ")";
    ASSERT_FALSE(recorder.published.empty());
    EXPECT_EQ(recorder.published.back(), DemolishData(1.0f, total, total));
    EXPECT_TRUE(Game::Scenarios::ScenarioManager::I().CurrentScenario()->IsComplete())
        << "the demolish scenario won the level";

    loaded.world.StepSeconds(5.0f);
    const std::map<std::string, glm::vec3> end = loaded.Positions();
    int fallen = 0;
    float highestEnd = 0.0f;
    std::vector<std::string> standing;
    for (const auto& [name, position] : start) {
        const auto found = end.find(name);
        if (found == end.end() || found->second.y < position.y - FallenDrop) {
            ++fallen;
        } else {
            standing.push_back(name);
        }
        if (found != end.end())
            highestEnd = std::max(highestEnd, found->second.y);
    }
    EXPECT_GE(fallen, static_cast<int>(FallenShare * static_cast<float>(start.size())))
        << "still up: " << Names(standing);
    EXPECT_LE(highestEnd, KeptHeightShare * highestStart)
        << "a part stays high; still up: " << Names(standing);
}

TEST(Levels, FingersUnscrewEveryCountedConnectorInAnyOrderAndTheStructureComesDown) {
    const struct {
        PickOrder order;
        const char* name;
    } orders[] = {{PickOrder::ListOrder, "list order"},
                  {PickOrder::ReverseListOrder, "reverse list order"},
                  {PickOrder::TopFirst, "top first"},
                  {PickOrder::BottomFirst, "bottom first"}};
    const struct {
        Engine::WeldMode welds;
        const char* name;
    } weldModes[] = {{Engine::WeldMode::Clusters, "welds as clusters"},
                     {Engine::WeldMode::Joints, "welds as joints"}};
    for (const Level& level : Levels) {
        for (const auto& order : orders) {
            for (const auto& mode : weldModes) {
                SCOPED_TRACE(std::string(level.scene) + ", " + order.name + ", " + mode.name);
                PlayAndExpectTheStructureDown(level, order.order, mode.welds);
            }
        }
    }
}

}  // namespace
}  // namespace Game::Levels::Testing
