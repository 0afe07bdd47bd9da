#pragma once

// A tiny structure built in code: a ground slab, box parts and screw connectors with bolts, in a
// game test world with real physics, the haptics service on a recording device, and clean buses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/core/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/testing/TestWorld.h"
#include "game/structures/Connector.h"
#include "game/structures/StructurePart.h"
#include "services/Haptics.h"
#include "testing/GameTestWorld.h"

namespace Game::Structures::Testing {

class StructureTest : public ::testing::Test {
protected:
    StructureTest() {
        auto device = std::make_unique<Engine::RecordingHapticsDevice>();
        haptics = device.get();
        Engine::HapticsDevice::SetCurrent(std::move(device));
        CoreTemplate::Scripts::ServiceLocator::RegisterService<Game::Services::Haptics>(
            std::make_shared<Game::Services::Haptics>());
        world.CreateScene();
        // Every cue a test provokes plays: the cool-down has tests of its own.
        world.GetWorld().StartLevelClock();
        world.DisableHapticsCoolDown();
    }
    ~StructureTest() override { Engine::HapticsDevice::SetCurrent(nullptr); }

    static void Tag(Engine::SceneObject& object, const std::string& tagAndLayer) {
        object.SetTag(tagAndLayer);
        object.SetLayer(Engine::ProjectSettings::NameToLayer(tagAndLayer));
    }

    /// A 20 × 1 × 20 slab whose top is at y = 0, with a kinematic body so connectors can join it.
    Engine::SceneObject& CreateGround() {
        Engine::SceneObject& ground = world.CreateObject("Ground");
        Tag(ground, "Ground");
        ground.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<Engine::BoxCollider>().SetSize({20.0f, 1.0f, 20.0f});
        ground.AddComponent<Engine::RigidBody>().SetIsKinematic(true);
        return ground;
    }

    /// A dynamic box part of 1 kg per cubic metre-ish mass `mass`.
    StructurePart& CreatePart(const std::string& name, glm::vec3 position, glm::vec3 size,
                              float mass = 1.0f) {
        Engine::SceneObject& part = world.CreateObject(name);
        Tag(part, "StructurePart");
        part.GetTransform().SetPosition(position);
        part.AddComponent<Engine::BoxCollider>().SetSize(size);
        part.AddComponent<Engine::RigidBody>().SetMass(mass);
        return part.AddComponent<StructurePart>();
    }

    /// A connector body with `bolts` upright bolts, each with a spinning `yaw` child.
    template <typename T = Connector>
    T& CreateConnector(const std::string& name, glm::vec3 position, int bolts = 1) {
        Engine::SceneObject& object = world.CreateObject(name);
        Tag(object, "Connector");
        object.GetTransform().SetPosition(position);
        object.AddComponent<Engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
        auto& body = object.AddComponent<Engine::RigidBody>();
        body.SetMass(0.05f);
        body.SetInertiaTensor({0.1f, 0.1f, 0.1f});
        for (int i = 0; i < bolts; ++i) {
            Engine::SceneObject& bolt =
                world.CreateObject("Bolt" + std::to_string(i), &object.GetTransform());
            bolt.GetTransform().SetLocalPosition({0.1f * static_cast<float>(i), 0.1f, 0.0f});
            Engine::SceneObject& spinner = world.CreateObject("Yaw", &bolt.GetTransform());
            bolt.AddComponent<Bolt>().yaw = Engine::Ref<Engine::Transform>(&spinner.GetTransform());
        }
        return object.AddComponent<T>();
    }

    std::size_t Played(Engine::HapticFeedback feedback) const {
        return static_cast<std::size_t>(
            std::count(haptics->Played().begin(), haptics->Played().end(), feedback));
    }

    Game::Testing::GameTestWorld world;
    Engine::RecordingHapticsDevice* haptics = nullptr;
};

/// Counts publications of one structure event.
struct StructureEventCounter {
    explicit StructureEventCounter(CoreTemplate::Scripts::StructureEventType type) : type(type) {
        CoreTemplate::Scripts::StructureEventBus::Subscribe(type, this, &StructureEventCounter::Heard);
    }
    ~StructureEventCounter() {
        CoreTemplate::Scripts::StructureEventBus::Unsubscribe(type, this, &StructureEventCounter::Heard);
    }
    void Heard() { ++count; }
    CoreTemplate::Scripts::StructureEventType type;
    int count = 0;
};

/// Records every demolition progress publication.
struct DemolishRecorder {
    DemolishRecorder() {
        CoreTemplate::Scripts::DemolishEventBus::Subscribe(
            CoreTemplate::Scripts::DemolishEventType::DemolishProgressChanged, this,
            &DemolishRecorder::Heard);
    }
    ~DemolishRecorder() {
        CoreTemplate::Scripts::DemolishEventBus::Unsubscribe(
            CoreTemplate::Scripts::DemolishEventType::DemolishProgressChanged, this,
            &DemolishRecorder::Heard);
    }
    void Heard(CoreTemplate::Scripts::DemolishData data) { published.push_back(data); }
    std::vector<CoreTemplate::Scripts::DemolishData> published;
};

}  // namespace Game::Structures::Testing
