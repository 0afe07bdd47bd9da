// The bomb booster driven as a player drives it: aiming started, a finger tapping the screen, the
// shipped bomb hopping for half a second and exploding into the shipped sample structure.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/SceneManager.h"
#include "game/boosters/BoosterFixture.h"
#include "game/structures/ConnectorBase.h"
#include "game/structures/Structure.h"

namespace Game::Boosters::Testing {
namespace {

using CoreTemplate::Scripts::StructureEventType;
using Engine::HapticFeedback;
using Game::Structures::Connector;
using Game::Structures::StaticConnector;
using Game::Structures::StructurePart;
using Game::Structures::Testing::DemolishRecorder;
using Game::Structures::Testing::StructureEventCounter;

constexpr const char* SampleScene = "scenes/sample-structure.json";
constexpr std::int32_t SampleScrewConnectors = 16;

/// Frames of 1/60 s on either side of the landing that the checks leave to the tween's rounding.
constexpr float LandingSlack = 2.0f / 60.0f;

class BoosterControllerTest : public BoosterTest {
protected:
    /// Loads the shipped sample structure (its own ground and tower) and lets its connectors join.
    Engine::Transform& LoadSampleStructure() {
        Engine::Scene& scene = world.GetWorld().GetSystem<Engine::SceneManager>().LoadSceneFile(SampleScene);
        Engine::Transform* tower = nullptr;
        for (Engine::SceneObject* root : scene.RootObjects()) {
            if (root->Name() == "Tower")
                tower = &root->GetTransform();
        }
        EXPECT_NE(tower, nullptr) << SampleScene << " has no root named Tower";
        Start();
        return *tower;
    }

    /// The explosion effects placed within `reach` of `point`: the root emitter of each copy.
    std::vector<Engine::ParticleEmitter*> EffectsNear(glm::vec3 point, float reach) {
        std::vector<Engine::ParticleEmitter*> roots;
        for (Engine::ParticleEmitter* emitter : world.GetWorld().FindAll<Engine::ParticleEmitter>()) {
            if (!emitter->Owner().Parent() &&
                glm::distance(emitter->GetTransform().Position(), point) < reach)
                roots.push_back(emitter);
        }
        return roots;
    }

    /// A sky point at the top of the screen, checked to hit nothing within reach.
    glm::vec2 SkyPoint() {
        const glm::vec2 sky(rig.camera->ScreenSize().x * 0.5f, rig.camera->ScreenSize().y - 10.0f);
        EXPECT_EQ(AimedAt(sky), nullptr) << "the sky point must see nothing within reach";
        return sky;
    }
};

TEST_F(BoosterControllerTest, OnlyATapAfterTheAimingDelayThatHitsTheSceneThrowsABomb) {
    Engine::SceneObject& ground = CreateGround();
    Start();
    const glm::vec2 groundPoint = ScreenPointOfWorld({1.0f, 0.0f, -1.0f});
    ASSERT_EQ(AimedAt(groundPoint), &ground) << "the ground point must see the ground";

    struct Case {
        std::string name;
        bool waitForAim;   // let the 0.1 s pass before the tap
        bool tapTheSky;    // tap empty sky instead of the ground
        bool throwsABomb;  // a bomb is in flight after the tap and the callback ran once
        bool stillAiming;  // aiming is on after the tap (at once, before the delay has run)
    } cases[] = {
        {"ground tap within the delay", false, false, false, false},
        {"sky tap while aiming", true, true, false, true},
        {"ground tap while aiming", true, false, true, false},
    };
    for (const Case& c : cases) {
        booster->CancelBombAiming();
        throws = 0;
        world.StepSeconds(1.0f);  // any earlier bomb has landed
        ASSERT_TRUE(Bombs().empty()) << c.name;

        Aim(c.waitForAim);
        EXPECT_EQ(booster->IsBombAiming(), c.waitForAim) << c.name;
        EXPECT_EQ(booster->ShouldBlockPhysicInteraction(), c.waitForAim) << c.name;
        Tap(c.tapTheSky ? SkyPoint() : groundPoint);

        EXPECT_EQ(Bombs().size(), c.throwsABomb ? 1u : 0u) << c.name;
        EXPECT_EQ(throws, c.throwsABomb ? 1 : 0) << c.name;
        EXPECT_EQ(booster->IsBombAiming(), c.stillAiming) << c.name;
        if (!c.waitForAim) {
            // The start made before the tap still comes, and the next tap would throw.
            world.StepSeconds(BoosterController::AimDelay);
            EXPECT_TRUE(booster->IsBombAiming()) << c.name << ": aiming after the delay";
        }
    }
}

TEST_F(BoosterControllerTest, ACancelCallsOffAnAimingStartStillWaitingForItsDelay) {
    Start();
    Aim(/*waitForAim*/ false);
    booster->CancelBombAiming();
    world.StepSeconds(BoosterController::AimDelay * 3.0f);
    EXPECT_FALSE(booster->IsBombAiming());
}

TEST_F(BoosterControllerTest, AGroundTapBesideAScrewConnectorBlowsItApartWhenTheBombLands) {
    Engine::Transform& tower = LoadSampleStructure();
    StructureEventCounter detached(StructureEventType::ConnectorDetached);
    DemolishRecorder progress;

    struct Case {
        std::string connector;  // a base connector of the tower; the tap lands 1.5 units out from it
        bool withEffect;        // the shipped bomb as it is, or with its explosion effect removed
    } cases[] = {{"BaseBolt1", true}, {"BaseBolt3", false}};
    std::int32_t destroyed = 0;
    for (const Case& c : cases) {
        Connector& connector = *tower.Find(c.connector)->Owner().GetComponent<Connector>();
        ASSERT_TRUE(connector.IsConnected()) << c.connector;
        const glm::vec3 seat = connector.GetTransform().Position();
        // On the ground, 1.5 units out from the connector on the side away from the tower.
        const glm::vec3 target(seat.x - 1.5f, 0.0f, seat.z);
        const glm::vec2 tapPoint = ScreenPointOfWorld(target);
        ASSERT_NE(AimedAt(tapPoint), nullptr) << c.connector;
        ASSERT_EQ(AimedAt(tapPoint)->Name(), "Ground") << c.connector << ": the tap must land on the ground";

        const int detachedBefore = detached.count;
        const std::size_t heavyCues = Played(HapticFeedback::HeavyImpact);
        const glm::vec3 rigRest = rig.controller->GetTransform().LocalPosition();

        Aim();
        Tap(tapPoint);
        ASSERT_EQ(Bombs().size(), 1u) << c.connector;
        EXPECT_EQ(throws, 1) << c.connector;
        Bomb& bomb = *Bombs().front();
        const Engine::Ref<Bomb> flying(&bomb);
        if (!c.withEffect)
            bomb.expolisionVFX = Engine::Template();
        // Launched from just below the camera (two frames of the hop have run since).
        const glm::vec3 launch = rig.camera->GetTransform().Position() - glm::vec3(0.0f, 1.0f, 0.0f);
        EXPECT_LT(glm::distance(bomb.GetTransform().Position(), launch), 1.0f)
            << c.connector << ": the bomb starts below the camera";

        // Still in the air just before the half second is over: nothing has happened yet.
        world.StepSeconds(Bomb::_jumpDuration - 2.0f / 60.0f - LandingSlack);
        EXPECT_TRUE(flying) << c.connector << ": in flight before landing";
        EXPECT_TRUE(connector.IsConnected()) << c.connector;
        EXPECT_EQ(detached.count, detachedBefore) << c.connector;

        world.StepSeconds(2.0f * LandingSlack);
        EXPECT_FALSE(flying) << c.connector << ": the bomb is gone once it has landed";
        EXPECT_FALSE(connector.IsConnected()) << c.connector << ": the connector came apart";
        for (const auto& bolt : connector.Bolts())
            EXPECT_TRUE(bolt.Get()->IsDetached()) << bolt.Get()->Owner().Path();
        EXPECT_EQ(detached.count, detachedBefore + 1) << c.connector << ": the only connector within reach";
        ++destroyed;
        ASSERT_FALSE(progress.published.empty()) << c.connector;
        EXPECT_EQ(progress.published.back().ConnectorsTotalCount, SampleScrewConnectors) << c.connector;
        EXPECT_EQ(progress.published.back().ConnectorsDestroyedCout, destroyed) << c.connector;
        EXPECT_NEAR(progress.published.back().Progress,
                    static_cast<float>(destroyed) / static_cast<float>(SampleScrewConnectors), 1e-5f)
            << c.connector;
        EXPECT_EQ(Played(HapticFeedback::HeavyImpact), heavyCues + 1) << c.connector;
        // Pushed away from the blast.
        const glm::vec3 outwards = glm::normalize(seat - target);
        EXPECT_GT(glm::dot(connector.Owner().GetComponent<Engine::RigidBody>()->Velocity(), outwards), 1.0f)
            << c.connector << ": the connector flies outwards";
        // The shipped bomb leaves its explosion effect where it landed (the tap's pixel lies within
        // a few millimetres of the target).
        const std::vector<Engine::ParticleEmitter*> effects = EffectsNear(target, 0.02f);
        ASSERT_EQ(effects.size(), c.withEffect ? 1u : 0u) << c.connector;
        if (c.withEffect) {
            EXPECT_TRUE(effects.front()->IsAlive()) << c.connector << ": the effect plays";
        }

        // The view shakes for a quarter second and comes back to rest.
        float largestShake = 0.0f;
        for (int frame = 0; frame < 30; ++frame) {
            largestShake = std::max(largestShake,
                                    glm::distance(rig.controller->GetTransform().LocalPosition(), rigRest));
            world.Step();
        }
        EXPECT_GT(largestShake, 0.05f) << c.connector << ": the camera rig shook";
        EXPECT_LT(glm::distance(rig.controller->GetTransform().LocalPosition(), rigRest), 1e-4f)
            << c.connector << ": and came back to rest";
        throws = 0;
    }
}

TEST_F(BoosterControllerTest, PartsWithinReachArePushedOutwardsLessTheFartherTheyAre) {
    // Floating parts, so nothing but the blast moves them between the throw and the landing.
    Engine::Physics::SetGravity(glm::vec3(0.0f));
    const glm::vec3 centre(0.0f, 3.0f, 0.0f);
    struct Case {
        std::string name;
        glm::vec3 offset;  // of the part's centre from the blast
        float impulse;     // expected along the offset, N·s: 25 × (2 − distance) / 2
    } cases[] = {
        {"at the centre", {0.0f, 0.0f, 0.0f}, 0.0f},
        {"half a unit", {0.5f, 0.0f, 0.0f}, 18.75f},
        {"one unit", {0.0f, 0.0f, 1.0f}, 12.5f},
        {"one and a half units", {-1.5f, 0.0f, 0.0f}, 6.25f},
        {"box reaching in from 2.05", {0.0f, 0.0f, -2.05f}, 0.0f},
        {"out of reach at 2.5", {0.0f, 0.0f, 2.5f}, 0.0f},
    };
    std::vector<StructurePart*> parts;
    for (const Case& c : cases)
        parts.push_back(&CreatePart(c.name, centre + c.offset, {0.2f, 0.2f, 0.2f}, /*mass*/ 2.0f));
    // A static connector one unit up, holding a part just above itself: its joints break, nothing of
    // it is pushed.
    CreatePart("held", centre + glm::vec3(0.0f, 1.4f, 0.0f), {0.2f, 0.2f, 0.2f});
    StaticConnector& fixed =
        CreateConnector<StaticConnector>("static", centre + glm::vec3(0.0f, 1.0f, 0.0f), 0);
    Start();
    ASSERT_TRUE(fixed.IsConnected());
    StructureEventCounter detached(StructureEventType::ConnectorDetached);

    booster->ThrowBomb(centre);
    ASSERT_EQ(Bombs().size(), 1u);
    // Heard right after the booster's own listener, before any physics step moves the parts on.
    std::vector<glm::vec3> momentum;
    bool fixedConnected = true;
    glm::vec3 fixedVelocity(1.0f);
    Bombs().front()->OnBombExploded.Add(Engine::Delegate<glm::vec3, float>([&](glm::vec3, float) {
        for (StructurePart* part : parts)
            momentum.push_back(part->Body()->Velocity() * part->Body()->Mass());
        fixedConnected = fixed.IsConnected();
        fixedVelocity = fixed.Owner().GetComponent<Engine::RigidBody>()->Velocity();
    }));
    world.StepSeconds(Bomb::_jumpDuration + LandingSlack);

    ASSERT_EQ(momentum.size(), parts.size()) << "the bomb exploded once";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Case& c = cases[i];
        const glm::vec3 along = glm::length(c.offset) > 0.0f ? glm::normalize(c.offset) : glm::vec3(0.0f);
        EXPECT_NEAR(glm::dot(momentum[i], along), c.impulse, 1e-3f) << c.name;
        EXPECT_NEAR(glm::length(momentum[i] - along * c.impulse), 0.0f, 1e-3f)
            << c.name << ": straight outwards";
    }
    EXPECT_FALSE(fixedConnected) << "the static connector's joints broke";
    EXPECT_EQ(glm::length(fixedVelocity), 0.0f) << "and nothing pushed it";
    EXPECT_EQ(detached.count, 1);
}

TEST_F(BoosterControllerTest, WhileAimingAFingerOnAConnectorGrabsNothingButASwipeStillTurnsTheView) {
    CreateGround();
    CreatePart("Block", {0.0f, 0.25f, 0.0f}, {0.5f, 0.5f, 0.5f});
    Connector& connector = CreateConnector("Connector", {0.0f, 0.55f, 0.0f}, 1);
    Start();
    const glm::vec2 onConnector = ScreenPointOfWorld(connector.GetTransform().Position());
    ASSERT_EQ(AimedAt(onConnector), &connector.Owner()) << "the finger must land on the connector";

    struct Case {
        std::string name;
        bool aiming;
        bool grabs;
    } cases[] = {{"aiming", true, false}, {"not aiming", false, true}};  // the grab unscrews it: last
    for (const Case& c : cases) {
        booster->CancelBombAiming();
        if (c.aiming)
            Aim();
        const float yaw = rig.YawDegrees();
        Press(onConnector);
        EXPECT_EQ(controller->IsPointingOnConnector(), c.grabs) << c.name;
        // A sideways swipe of 120 px in small steps: no tap, so no bomb either.
        for (int step = 1; step <= 12; ++step)
            MoveTo(onConnector + glm::vec2(10.0f * static_cast<float>(step), 0.0f));
        Lift();
        world.Step(20);
        if (c.grabs) {
            EXPECT_FALSE(connector.IsConnected()) << c.name << ": a grabbed connector unscrews";
        } else {
            EXPECT_TRUE(connector.IsConnected()) << c.name;
            EXPECT_GT(std::abs(rig.YawDegrees() - yaw), 1.0f) << c.name << ": the view turned";
            EXPECT_TRUE(Bombs().empty()) << c.name;
            EXPECT_TRUE(booster->IsBombAiming()) << c.name;
        }
    }
}

}  // namespace
}  // namespace Game::Boosters::Testing
