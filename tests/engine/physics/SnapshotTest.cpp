// Physics snapshots: a restore puts every body back bit for bit where it was captured, makes the
// joints broken since again, drops what was added since, and two runs from one snapshot end in
// the same state whatever happened before each restore.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/core/World.h"
#include "engine/testing/StateHash.h"

using namespace PhysicsTesting;
using Engine::ConfigurableJoint;
using Engine::RigidBody;
using Engine::WeldMode;

namespace {

// Every body's pose (and with `motion` its velocity), bit for bit.
std::uint64_t BodyHash(PhysicsScene& scene, bool motion = true) {
    Engine::Testing::StateHasher hasher;
    for (RigidBody* body : scene.world.GetWorld().FindAll<RigidBody>(Engine::Include::Inactive)) {
        if (body->Owner().Name() == "Bolt")
            continue;  // the loose bolts an unscrew adds
        hasher.Add(body->GetTransform().Position()).Add(body->GetTransform().Rotation());
        if (motion)
            hasher.Add(body->Velocity()).Add(body->AngularVelocity());
    }
    return hasher.Value();
}

// A welded tower whose welds are rigid welds (clusters in that mode), as the game's connectors make.
struct Tower {
    Tower(PhysicsScene& scene, WeldMode mode) {
        scene.Physics().SetWelds(mode);
        scene.Ground();
        parts = scene.WeldedTower(6);
        for (ConfigurableJoint* joint : scene.world.GetWorld().FindAll<ConfigurableJoint>())
            joint->SetRigidWeld(true);
    }
    std::vector<Engine::SceneObject*> parts;
};

// What an unscrew does to the physics: the joints of one connector go (disabled at once, destroyed
// at the end of the frame), a loose bolt body appears and flies off, and the top is pushed.
void BreakConnector(PhysicsScene& scene, const std::string& name) {
    Engine::SceneObject* connector = nullptr;
    scene.world.GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject& object) {
        if (object.Name() == name)
            connector = const_cast<Engine::SceneObject*>(&object);
        return connector == nullptr;
    });
    ASSERT_NE(connector, nullptr) << name;
    for (ConfigurableJoint* joint : connector->GetComponents<ConfigurableJoint>()) {
        joint->SetEnabled(false);
        scene.world.GetWorld().Destroy(*joint);
    }
    Engine::SceneObject& bolt = scene.Box(
        "Bolt", connector->GetTransform().Position() + glm::vec3(0.6f, 0, 0), {0.1f, 0.1f, 0.1f}, 0.02f);
    bolt.GetComponent<RigidBody>()->AddImpulse({0.05f, 0.1f, 0});
    connector->GetComponent<RigidBody>()->AddImpulse({0.3f, 0, 0});
}

}  // namespace

TEST(PhysicsSnapshot, RestorePutsTheBodiesBackAndMakesBrokenJointsAgain) {
    // Prediction: whenever the capture is taken (at rest, or while the top half falls after an
    // earlier break) and however long after the break the restore comes, the bodies stand exactly
    // where they were captured, with the captured joint count, and the added bolt is gone.
    struct Case {
        const char* label;
        WeldMode mode;
        int framesBeforeCapture;
        bool fallingAtCapture;
        int framesBeforeRestore;
    } cases[] = {
        {"clusters, at rest, restored at once", WeldMode::Clusters, 150, false, 0},
        {"clusters, at rest, restored after 1 s", WeldMode::Clusters, 150, false, 50},
        {"clusters, while falling", WeldMode::Clusters, 20, true, 30},
        {"joints, at rest", WeldMode::Joints, 150, false, 40},
        {"joints, while falling", WeldMode::Joints, 20, true, 25},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        Tower tower(scene, c.mode);
        if (c.fallingAtCapture) {
            scene.Frames(30);
            BreakConnector(scene, "Connector3");
        }
        scene.Frames(c.framesBeforeCapture);
        const std::uint64_t captured = BodyHash(scene, false);
        std::vector<glm::vec3> velocities;
        for (RigidBody* body : scene.world.GetWorld().FindAll<RigidBody>(Engine::Include::Inactive))
            velocities.push_back(body->Velocity());
        const std::size_t joints = scene.Physics().JointCount();
        const std::size_t bodies = scene.Physics().BodyCount();
        Engine::PhysicsSnapshot snapshot = scene.Physics().Capture();

        BreakConnector(scene, "Connector2");
        scene.Frames(std::max(c.framesBeforeRestore, 1));
        ASSERT_NE(BodyHash(scene), captured) << c.label << ": the break moved nothing";
        ASSERT_TRUE(scene.Physics().CanRestore(snapshot)) << c.label;
        bool restored = false;
        const std::vector<Engine::RestoredJoint> remade = scene.Physics().Restore(snapshot, &restored);
        EXPECT_TRUE(restored) << c.label;
        EXPECT_EQ(remade.size(), 2u) << c.label << ": the two joints of Connector2 are made again";
        // The bolt added since is out of the simulation at once and gone after the frame.
        EXPECT_EQ(scene.Physics().BodyCount(), bodies) << c.label;
        EXPECT_EQ(scene.Physics().JointCount(), joints) << c.label;
        EXPECT_EQ(BodyHash(scene, false), captured) << c.label << ": a body is not where it was captured";
        // Velocities come back through the clusters' momentum, to rounding.
        const std::vector<RigidBody*> now =
            scene.world.GetWorld().FindAll<RigidBody>(Engine::Include::Inactive);
        for (std::size_t i = 0; i < velocities.size() && i < now.size(); ++i) {
            EXPECT_LT(glm::length(now[i]->Velocity() - velocities[i]), 1e-4f)
                << c.label << ": " << now[i]->Owner().Name() << " moves otherwise";
        }
        scene.Frames(1);
        EXPECT_EQ(scene.world.GetWorld().FindAll<RigidBody>(Engine::Include::Inactive).size(),
                  snapshot.bodies.size())
            << c.label << ": the bolt's body is still there";
    }
}

TEST(PhysicsSnapshot, TwoRunsFromOneSnapshotEndAlike) {
    // Prediction: a restore builds the simulation anew from the snapshot alone, so the same push
    // after it ends in the same state whether the world had run on for a short or a long time,
    // and whatever had broken, before the restore.
    struct Case {
        const char* label;
        WeldMode mode;
        bool fallingAtCapture;
    } cases[] = {
        {"clusters, at rest", WeldMode::Clusters, false},
        {"clusters, while falling", WeldMode::Clusters, true},
        {"joints, while falling", WeldMode::Joints, true},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        Tower tower(scene, c.mode);
        scene.Frames(c.fallingAtCapture ? 30 : 150);
        if (c.fallingAtCapture) {
            BreakConnector(scene, "Connector4");
            scene.Frames(5);
        }
        const Engine::PhysicsSnapshot snapshot = scene.Physics().Capture();
        std::vector<std::uint64_t> ends;
        for (int history : {3, 80, 17}) {
            BreakConnector(scene, history == 17 ? "Connector1" : "Connector2");
            scene.Frames(history);
            bool restored = false;
            scene.Physics().Restore(snapshot, &restored);
            ASSERT_TRUE(restored) << c.label << " after " << history << " frames";
            BreakConnector(scene, "Connector3");
            scene.Frames(60);
            ends.push_back(BodyHash(scene));
        }
        EXPECT_EQ(ends[1], ends[0]) << c.label << ": the run after 80 frames of other history went elsewhere";
        EXPECT_EQ(ends[2], ends[0]) << c.label << ": the run after another break went elsewhere";
    }
}

TEST(PhysicsSnapshot, ContactsTouchingAtTheCaptureDoNotEnterAgain) {
    // Prediction: a box resting on the ground when captured is still in contact after the restore,
    // so it receives no second collision enter; one lifted since lands again and does.
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    auto& recorder = box.AddComponent<ContactRecorder>();
    scene.Frames(50);
    ASSERT_EQ(recorder.collisions.size(), 1u);
    const Engine::PhysicsSnapshot snapshot = scene.Physics().Capture();
    box.GetComponent<RigidBody>()->SetPosition({0, 3, 0});
    scene.Frames(2);
    scene.Physics().Restore(snapshot);
    scene.Frames(50);
    EXPECT_EQ(recorder.collisions.size(), 1u) << "the resting contact entered again after the restore";
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.01f);
}

TEST(PhysicsSnapshot, ASnapshotWhoseBodyIsGoneCannotBeRestored) {
    PhysicsScene scene;
    scene.Ground();
    Engine::SceneObject& box = scene.Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    scene.Frames(5);
    const Engine::PhysicsSnapshot snapshot = scene.Physics().Capture();
    EXPECT_TRUE(scene.Physics().CanRestore(snapshot));
    scene.world.GetWorld().Destroy(box);
    scene.Frames(1);
    EXPECT_FALSE(scene.Physics().CanRestore(snapshot));
    bool restored = true;
    scene.Physics().Restore(snapshot, &restored);
    EXPECT_FALSE(restored);
}

TEST(PhysicsSnapshot, ARunOnFromCaptureAndRebuildIsTheRunAfterARestore) {
    // Prediction: CaptureAndRebuild leaves the simulation built from the snapshot alone, so the
    // world running on from it and the world restored to it later go the same way frame for frame,
    // bodies awake and in contact included (a live world would otherwise carry its warm-started
    // contacts and its pair order into the first run only).
    struct Case {
        const char* label;
        bool welded;
    } cases[] = {
        {"loose stack, pushed", false},
        {"welded tower, a weld broken while falling", true},
    };
    for (const Case& c : cases) {
        PhysicsScene scene;
        std::vector<Engine::SceneObject*> parts;
        if (c.welded) {
            Tower tower(scene, WeldMode::Clusters);
            parts = tower.parts;
            scene.Frames(30);
            BreakConnector(scene, "Connector3");
            scene.Frames(5);
        } else {
            scene.Ground();
            for (int i = 0; i < 3; ++i)
                parts.push_back(
                    &scene.Box("Part" + std::to_string(i), {0.1f * i, 0.5f + i, 0}, {1, 1, 1}, 1.0f));
            scene.Frames(40);
        }
        const Engine::PhysicsSnapshot snapshot = scene.Physics().CaptureAndRebuild();
        std::vector<std::uint64_t> runs[2];
        for (int run = 0; run < 2; ++run) {
            if (run == 1) {
                bool restored = false;
                scene.Physics().Restore(snapshot, &restored);
                ASSERT_TRUE(restored) << c.label;
            }
            parts.back()->GetComponent<RigidBody>()->AddImpulse({1.5f, 0, 0.4f});
            for (int frame = 0; frame < 60; ++frame) {
                scene.Frames(1);
                runs[run].push_back(BodyHash(scene));
            }
        }
        for (int frame = 0; frame < 60; ++frame) {
            if (runs[1][frame] != runs[0][frame]) {
                ADD_FAILURE() << c.label << ": the restored run parts from the live one at frame "
                              << frame + 1;
                break;
            }
        }
    }
}
