// Dust and camera shake from part impacts, through real physics and real frames. Predictions: a
// box dropped so that it lands faster than 3 m/s raises one puff at its contact with the ground and
// a gentle one (≈ 2 m/s) none; puffs come at most one per 0.1 s; five heavy impacts within 0.6 s
// shake the orbit rig once (not again within 1.5 s), four or a slow trickle do not; the shake
// moves only the rig's position, ends exactly at rest and leaves the player's orbit turns exactly
// as they are without it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ProjectSettings.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/tween/Tween.h"
#include "game/effects/ImpactEffects.h"
#include "game/interaction/OrbitRig.h"
#include "game/structures/StructurePart.h"
#include "testing/GameTestWorld.h"

namespace Game::Effects {
namespace {

using Game::Interaction::Testing::BuildOrbitRig;
using Game::Interaction::Testing::OrbitRig;

// One world per case: the ground, parts and effects of a level, nothing else.
struct EffectsWorld {
    EffectsWorld() { world.CreateScene(); }

    static void Tag(Engine::SceneObject& object, const std::string& tagAndLayer) {
        object.SetTag(tagAndLayer);
        object.SetLayer(Engine::ProjectSettings::NameToLayer(tagAndLayer));
    }
    void CreateGround() {
        Engine::SceneObject& ground = world.CreateObject("Ground");
        Tag(ground, "Ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<Engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        ground.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
    }
    void CreatePart(glm::vec3 position, glm::vec3 size) {
        Engine::SceneObject& part = world.CreateObject("Crate");
        Tag(part, "StructurePart");
        part.GetTransform().SetPosition(position);
        part.AddComponent<Engine::BoxCollider>().SetSize(size);
        part.AddComponent<Engine::RigidBody>().SetMass(1.0f);
        part.AddComponent<Game::Structures::StructurePart>();
    }
    ImpactEffects& AddEffects() {
        auto& effects = world.CreateObject("Effects").AddComponent<ImpactEffects>();
        effects.dustPuff = Engine::Template::Prefab("prefabs/effects/dust-puff.json");
        return effects;
    }
    std::vector<Engine::ParticleEmitter*> Puffs() {
        std::vector<Engine::ParticleEmitter*> puffs;
        for (Engine::ParticleEmitter* emitter : world.GetWorld().FindAll<Engine::ParticleEmitter>()) {
            if (emitter->Owner().Name() == "DustPuff")
                puffs.push_back(emitter);
        }
        return puffs;
    }

    Game::Testing::GameTestWorld world;
};

TEST(ImpactEffectsTest, HeavyLandingsRaiseDustWhereTheyTouchDown) {
    const struct {
        const char* what;
        float dropHeight;  // metres from the box's bottom to the ground
        bool dust;
    } cases[] = {
        {"a gentle drop (about 2 m/s)", 0.2f, false},
        {"a heavy drop (about 6 m/s)", 1.8f, true},
    };
    for (const auto& c : cases) {
        EffectsWorld level;
        Game::Testing::GameTestWorld& world = level.world;
        level.CreateGround();
        level.AddEffects();
        const glm::vec3 start{1.5f, 0.25f + c.dropHeight, -2.0f};
        level.CreatePart(start, {0.8f, 0.5f, 0.8f});
        std::vector<glm::vec3> seen;
        std::size_t previous = 0;
        for (int frame = 0; frame < 90; ++frame) {
            world.Step(1, 1.0f / 60.0f);
            const std::vector<Engine::ParticleEmitter*> puffs = level.Puffs();
            if (puffs.size() > previous)
                seen.push_back(puffs.back()->GetTransform().Position());
            previous = puffs.size();
        }
        if (!c.dust) {
            EXPECT_TRUE(seen.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << c.what << ": one puff for one landing";
        EXPECT_NEAR(seen[0].y, 0.0f, 0.05f) << c.what << ": at the ground";
        EXPECT_NEAR(seen[0].x, start.x, 0.45f) << c.what << ": under the crate";
        EXPECT_NEAR(seen[0].z, start.z, 0.45f) << c.what << ": under the crate";
    }
}

TEST(ImpactEffectsTest, ACollapseShakesTheRigOnceAndPutsItBackExactly) {
    const struct {
        const char* what;
        int impacts;
        float speed;  // m/s
        int spacing;  // frames of 1/60 s between impacts
        int shakes;
        int puffs;
    } cases[] = {
        // 4 frames apart: a puff for every other impact (0.067 s < 0.1 s < 0.133 s).
        {"five heavy impacts in a third of a second", 5, 6.0f, 4, 1, 3},
        {"four heavy impacts", 4, 6.0f, 4, 0, 2},
        {"five heavy impacts over two seconds", 5, 6.0f, 30, 0, 5},
        {"five light impacts", 5, 2.0f, 4, 0, 0},
        {"twelve heavy impacts in under a second: one shake", 12, 6.0f, 5, 1, 6},
    };
    for (const auto& c : cases) {
        EffectsWorld level;
        Game::Testing::GameTestWorld& world = level.world;
        OrbitRig rig = BuildOrbitRig(world);
        Engine::Transform& root = rig.controller->GetTransform();
        const glm::vec3 rest{0.0f, 2.6f, 0.0f};
        root.SetLocalPosition(rest);
        const glm::quat rotation = root.LocalRotation();
        ImpactEffects& effects = level.AddEffects();
        world.Step();
        bool moved = false;
        int puffs = 0;
        for (int i = 0; i < c.impacts; ++i) {
            const std::size_t before = level.Puffs().size();
            ImpactEffects::PartImpact({0.0f, 0.0f, 0.0f}, c.speed);
            puffs += level.Puffs().size() > before ? 1 : 0;
            for (int frame = 0; frame < c.spacing; ++frame) {
                world.Step(1, 1.0f / 60.0f);
                moved = moved || root.LocalPosition() != rest;
            }
        }
        EXPECT_EQ(effects.CollapseShakes(), c.shakes) << c.what;
        EXPECT_EQ(moved, c.shakes > 0) << c.what << ": the rig moves only when it shakes";
        EXPECT_EQ(puffs, c.puffs) << c.what;
        world.StepSeconds(1.0f);
        EXPECT_EQ(root.LocalPosition(), rest) << c.what << ": back exactly at rest";
        EXPECT_EQ(root.LocalRotation(), rotation) << c.what << ": never turned";
    }
}

// The same swipe with and without a collapse shake: the pivots turn frame for frame the same.
TEST(ImpactEffectsTest, TheShakeLeavesThePlayersOrbitAlone) {
    std::vector<float> yaws[2];
    for (int shaken = 0; shaken < 2; ++shaken) {
        EffectsWorld level;
        Game::Testing::GameTestWorld& world = level.world;
        OrbitRig rig = BuildOrbitRig(world);
        level.AddEffects();
        world.Step();
        Engine::SimulatedTouch& fingers = Engine::Touch::Get().Simulated();
        fingers.Down(0, {540.0f, 960.0f});
        world.Step();
        if (shaken) {
            for (int i = 0; i < ImpactEffects::CollapseImpacts; ++i)
                ImpactEffects::PartImpact({0.0f, 0.0f, 0.0f}, 8.0f);
        }
        for (int frame = 1; frame <= 30; ++frame) {
            fingers.Move(0, {540.0f + 6.0f * static_cast<float>(frame), 960.0f});
            world.Step(1, 1.0f / 60.0f);
            yaws[shaken].push_back(rig.YawDegrees());
        }
        fingers.Up(0);
        world.StepSeconds(1.0f);
    }
    ASSERT_EQ(yaws[0].size(), yaws[1].size());
    EXPECT_GT(yaws[0].back(), 5.0f) << "the swipe turned the view";
    for (std::size_t i = 0; i < yaws[0].size(); ++i)
        EXPECT_FLOAT_EQ(yaws[1][i], yaws[0][i]) << "frame " << i;
}

}  // namespace
}  // namespace Game::Effects
