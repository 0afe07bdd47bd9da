// The shipped sample structure at rest costs nothing: every body sleeps within 2 s of the level
// starting, and an unscrewed connector or an explosion wakes what it frees or reaches.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/SceneManager.h"
#include "game/structures/StructureFixture.h"

namespace Game::Structures::Testing {
namespace {

constexpr const char* SampleScene = "scenes/sample-structure.json";

class SleepingStructureTest : public StructureTest {
protected:
    void SetUp() override {
        world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(SampleScene);
        world.Step();  // Start: connectors join
    }

    /// The dynamic bodies of the level not asleep, by name.
    std::set<std::string> AwakeBodies() {
        std::set<std::string> names;
        for (Engine::RigidBody* body : world.GetWorld().FindAll<Engine::RigidBody>()) {
            if (!body->IsKinematic() && !body->IsSleeping())
                names.insert(body->Owner().Name());
        }
        return names;
    }

    Engine::SceneObject& Find(const std::string& name) {
        Engine::SceneObject* found = nullptr;
        world.GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
            if (object.Name() == name)
                found = const_cast<Engine::SceneObject*>(&object);
            return found == nullptr;
        });
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    /// What the bomb does where it lands: every explodable object whose collider lies in the
    /// sphere explodes. Returns the names of the objects reached.
    std::set<std::string> Explode(glm::vec3 center, float radius) {
        std::set<std::string> reached;
        for (Engine::Collider* collider : Engine::Physics::OverlapSphere(center, radius)) {
            if (auto* explodable =
                    dynamic_cast<IExplodable*>(collider->Owner().GetComponent<ConnectorBase>()))
                explodable->Explode(center, radius);
            if (auto* part = collider->Owner().GetComponent<StructurePart>()) {
                part->Explode(center, radius);
                reached.insert(part->Owner().Name());
            }
        }
        return reached;
    }
};

TEST_F(SleepingStructureTest, NothingIsAwakeTwoSecondsAfterTheStart) {
    world.StepSeconds(2.0f);
    EXPECT_EQ(AwakeBodies(), std::set<std::string>{});
}

TEST_F(SleepingStructureTest, UnscrewingAConnectorOfASleepingStructureDropsWhatItHeld) {
    world.StepSeconds(2.5f);
    ASSERT_EQ(AwakeBodies(), std::set<std::string>{});
    Engine::SceneObject& balcony = Find("Balcony");
    const float startY = balcony.GetTransform().Position().y;
    Find("BalconyBolt").GetComponent<Connector>()->Unscrew(1.0f, 1.0f);
    world.Step();
    EXPECT_TRUE(AwakeBodies().count("Balcony")) << "the freed balcony woke";
    world.StepSeconds(3.0f);
    EXPECT_LT(balcony.GetTransform().Position().y, startY - 0.5f) << "and fell";
}

TEST_F(SleepingStructureTest, AnExplosionWakesWhatItFreesAndPushesIt) {
    // Prediction: the blast beside the balcony breaks the balcony's connector and pushes the
    // parts in reach; each of them is awake the frame after, unless welds to the ground still
    // hold it, in which case it stays exactly where it was.
    world.StepSeconds(2.5f);
    ASSERT_EQ(AwakeBodies(), std::set<std::string>{});
    const glm::vec3 center(2.6f, 1.2f, 0.0f);
    std::map<std::string, glm::vec3> before;
    for (StructurePart* part : world.GetWorld().FindAll<StructurePart>())
        before[part->Owner().Name()] = part->GetTransform().Position();
    const std::set<std::string> reached = Explode(center, 2.0f);
    ASSERT_TRUE(reached.count("Balcony")) << "the sphere reaches the balcony";
    world.Step();
    const std::set<std::string> awake = AwakeBodies();
    world.StepSeconds(0.5f);
    for (const std::string& name : reached) {
        const float moved = glm::length(Find(name).GetTransform().Position() - before.at(name));
        EXPECT_TRUE(awake.count(name) || moved == 0.0f)
            << name << " was reached: it woke, or it is held fast (moved " << moved << " m)";
    }
    EXPECT_TRUE(awake.count("Balcony")) << "the freed balcony woke";
    const glm::vec3 moved = Find("Balcony").GetTransform().Position() - before.at("Balcony");
    EXPECT_GT(glm::length(moved), 0.05f) << "and was blown loose";
}

}  // namespace
}  // namespace Game::Structures::Testing
