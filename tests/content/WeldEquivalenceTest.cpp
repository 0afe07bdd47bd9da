// Every level of the build played with its connector welds as rigid clusters and again as solved
// joints: a player sees the same game either way. Unscrewing the connectors one by one in the
// structure's order drops each part after the same connector; a player's fingers unscrew every
// connector and leave the same parts down; a blast in the middle of the structure knocks the same
// parts loose. (Which bolt a finger reaches next hangs on sub-millimetre differences where a bolt sits
// flush with a part, so the fingers' order itself is not compared.)

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/LevelPlayer.h"
#include "content/ShippedBuildGroups.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/BuildList.h"
#include "engine/scene/SceneManager.h"
#include "game/structures/Connector.h"
#include "game/structures/ConnectorBase.h"
#include "game/structures/IExplodable.h"
#include "game/structures/Structure.h"
#include "game/structures/StructurePart.h"
#include "testing/GameTestWorld.h"
#include "ui/MainCanvas.h"

namespace Game::Levels::Testing {
namespace {

using Engine::WeldMode;
using Game::Structures::Structure;
using Game::Structures::StructurePart;

constexpr float FallenDrop = 0.4f;  // m a part's centre must sink to count as fallen
// m a part must move within half a second of a blast to count as knocked loose. A part pushed
// against a support it still rests on moves less: by nothing against a leg bolted to the ground
// (rigid as a cluster) and by some centimetres when the leg's bolts are springy joints.
constexpr float PushedDistance = 0.25f;
constexpr float BlastRadius = 2.0f;  // m, the bomb's reach
constexpr int NeverFell = -1;

using ::Testing::ShippedBuild::Group;

// The levels of the build after the first scene (the menu), a group of them per test.
class WeldEquivalence : public ::testing::TestWithParam<Group> {
protected:
    std::vector<std::string> BuildLevels() const { return ::Testing::ShippedBuild::LevelsOf(GetParam()); }
};

/// One level loaded alone into a fresh world with its welds made as `welds`, started.
struct Level {
    Level(const std::string& scene, WeldMode welds) {
        world.GetWorld().GetSystem<Engine::PhysicsWorld>().SetWelds(welds);
        // As `--scene` starts a level: in play, the menu closed, so fingers reach the level.
        Game::UI::MainCanvas::SetOpenInPlay(true);
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(scene);
        loadFrame = Engine::Time::FrameCount();
        world.GetWorld().StartLevelClock();
        world.Step(2);  // Start: connectors join, the structure lists them
    }

    /// The dynamic parts of the structure by path, with their positions now.
    std::map<std::string, glm::vec3> Parts() {
        std::map<std::string, glm::vec3> parts;
        for (StructurePart* part : world.GetWorld().FindAll<StructurePart>()) {
            if (part->Body() && !part->Body()->IsKinematic())
                parts[part->Owner().Path()] = part->GetTransform().Position();
        }
        return parts;
    }

    Game::Testing::GameTestWorld world;
    std::int64_t loadFrame = 0;
};

constexpr float SecondsPerConnector = 2.0f;  // s between two unscrews of the scripted demolition

/// Parts by path -> how many connectors were out when the part fell (NeverFell: it did not).
using FallMoves = std::map<std::string, int>;

/// Unscrews the listed connectors one by one in the structure's order, `SecondsPerConnector`
/// apart, and notes after which one each part fell. Empty for a level without connectors.
FallMoves ScriptedDemolition(const std::string& scene, WeldMode welds) {
    Level level(scene, welds);
    FallMoves fell;
    std::vector<Engine::Ref<Structures::Connector>> connectors;
    for (const auto& entry : Structure::I().Connectors())
        connectors.push_back(entry);
    if (connectors.empty())
        return fell;
    level.world.StepSeconds(1.0f);
    const std::map<std::string, glm::vec3> start = level.Parts();
    for (const auto& [name, position] : start)
        fell[name] = NeverFell;
    int out = 0;
    auto watch = [&] {
        for (int frame = 0; frame < static_cast<int>(SecondsPerConnector * 60.0f); ++frame) {
            level.world.Step();
            for (const auto& [name, position] : level.Parts()) {
                if (fell[name] == NeverFell && position.y < start.at(name).y - FallenDrop)
                    fell[name] = out;
            }
        }
    };
    for (const auto& ref : connectors) {
        if (Structures::Connector* connector = ref.Get(); connector && connector->IsConnected())
            connector->Unscrew(1.0f, 1.0f);
        ++out;
        watch();
    }
    return fell;
}

/// What stays of an autoplayed demolition: the connectors the fingers unscrewed and the parts down.
struct Autoplayed {
    std::set<std::string> unscrewed;
    std::set<std::string> down;
    bool hasConnectors = false;
};

Autoplayed Autoplay(const std::string& scene, WeldMode welds) {
    Level level(scene, welds);
    Autoplayed result;
    result.hasConnectors = Structure::I().ConnectorsTotalCount > 0;
    if (!result.hasConnectors)
        return result;
    const std::map<std::string, glm::vec3> start = level.Parts();
    LevelPlayer player(level.world, PickOrder::ListOrder, level.loadFrame);
    player.UnscrewAll();
    player.Wait(3.0f);
    result.unscrewed.insert(player.unscrewed.begin(), player.unscrewed.end());
    for (const auto& [name, position] : level.Parts()) {
        if (position.y < start.at(name).y - FallenDrop)
            result.down.insert(name);
    }
    return result;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

/// The parts a bomb at the middle of the structure's parts pushes, after the level has settled.
std::set<std::string> PushedByABlast(const std::string& scene, WeldMode welds) {
    Level level(scene, welds);
    level.world.StepSeconds(2.5f);
    const std::map<std::string, glm::vec3> before = level.Parts();
    if (before.empty())
        return {};
    glm::vec3 center(0.0f);
    for (const auto& [name, position] : before)
        center += position;
    center /= static_cast<float>(before.size());
    // What the bomb does where it lands: everything explodable whose collider lies in reach explodes.
    for (Engine::Collider* collider : Engine::Physics::OverlapSphere(center, BlastRadius)) {
        if (auto* explodable = dynamic_cast<Structures::IExplodable*>(
                collider->Owner().GetComponent<Structures::ConnectorBase>()))
            explodable->Explode(center, BlastRadius);
        if (auto* part = collider->Owner().GetComponent<StructurePart>())
            part->Explode(center, BlastRadius);
    }
    level.world.StepSeconds(0.5f);
    std::set<std::string> pushed;
    for (const auto& [name, position] : level.Parts()) {
        if (glm::distance(position, before.at(name)) > PushedDistance)
            pushed.insert(name);
    }
    return pushed;
}

TEST_P(WeldEquivalence, UnscrewingConnectorsOneByOneDropsEachPartAfterTheSameConnector) {
    for (const std::string& scene : BuildLevels()) {
        const FallMoves clusters = ScriptedDemolition(scene, WeldMode::Clusters);
        if (clusters.empty())
            continue;
        const FallMoves joints = ScriptedDemolition(scene, WeldMode::Joints);
        int fallen = 0;
        for (const auto& [part, move] : clusters) {
            fallen += move != NeverFell ? 1 : 0;
            const auto other = joints.find(part);
            ASSERT_NE(other, joints.end()) << scene << ": " << part;
            EXPECT_EQ(move, other->second)
                << scene << ": " << part
                << " fell after this many connectors (-1: never), clusters against joints";
        }
        EXPECT_GT(fallen, 0) << scene << ": the demolition dropped something";
    }
}

TEST_P(WeldEquivalence, FingersUnscrewEveryConnectorAndLeaveTheSamePartsDown) {
    for (const std::string& scene : BuildLevels()) {
        const Autoplayed clusters = Autoplay(scene, WeldMode::Clusters);
        if (!clusters.hasConnectors)
            continue;
        const Autoplayed joints = Autoplay(scene, WeldMode::Joints);
        const std::vector<std::string> unscrewed(clusters.unscrewed.begin(), clusters.unscrewed.end());
        EXPECT_FALSE(unscrewed.empty()) << scene << ": the fingers unscrewed something";
        EXPECT_EQ(clusters.unscrewed, joints.unscrewed)
            << scene << ": clusters unscrewed " << Joined(unscrewed);
        const std::vector<std::string> down(clusters.down.begin(), clusters.down.end());
        EXPECT_EQ(clusters.down, joints.down) << scene << ": down as clusters: " << Joined(down);
    }
}

TEST_P(WeldEquivalence, ABlastInTheMiddleOfTheStructureKnocksTheSamePartsLoose) {
    for (const std::string& scene : BuildLevels()) {
        const std::set<std::string> clusters = PushedByABlast(scene, WeldMode::Clusters);
        const std::set<std::string> joints = PushedByABlast(scene, WeldMode::Joints);
        std::vector<std::string> onlyClusters;
        std::vector<std::string> onlyJoints;
        for (const std::string& name : clusters) {
            if (!joints.count(name))
                onlyClusters.push_back(name);
        }
        for (const std::string& name : joints) {
            if (!clusters.count(name))
                onlyJoints.push_back(name);
        }
        if (clusters.empty() && joints.empty())
            continue;  // nothing to push in reach of the middle
        EXPECT_TRUE(onlyClusters.empty() && onlyJoints.empty())
            << scene << ": pushed only as clusters: " << Joined(onlyClusters)
            << "; only as joints: " << Joined(onlyJoints) << " (" << clusters.size()
            << " pushed as clusters)";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedBuild, WeldEquivalence,
                         ::testing::ValuesIn(::Testing::ShippedBuild::LevelGroups()),
                         ::Testing::ShippedBuild::GroupName);

}  // namespace
}  // namespace Game::Levels::Testing
