#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/testing/TestWorld.h"

namespace SceneTests {

/// Every kind of field a content file can set, and what it saw when it woke.
class Probe : public Engine::Component {
public:
    std::int32_t count = 0;
    float speed = 1.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    Engine::Ref<Engine::SceneObject> target;
    Engine::Ref<Probe> peer;
    Engine::Template spawn;
    std::vector<std::int32_t> values;

    std::int32_t countAtAwake = -1;
    bool targetAtAwake = false;
    int awakeCalls = 0;

    /// Names of the objects whose probes woke, in order (cleared by the fixture).
    static inline std::vector<std::string> wakeOrder;

    static void Describe(Engine::FieldList<Probe>& fields) {
        fields.Field("count", &Probe::count)
            .Field("speed", &Probe::speed)
            .Field("label", &Probe::label)
            .Field("offset", &Probe::offset)
            .Field("target", &Probe::target)
            .Field("peer", &Probe::peer)
            .Field("spawn", &Probe::spawn)
            .Field("values", &Probe::values);
    }

protected:
    void Awake() override {
        ++awakeCalls;
        countAtAwake = count;
        targetAtAwake = static_cast<bool>(target);
        wakeOrder.push_back(Owner().Name());
    }
};

/// Wakes before everything else in a batch.
class EarlyProbe : public Engine::Component {
public:
    std::int32_t ExecutionPriority() const override { return -100; }

protected:
    void Awake() override { Probe::wakeOrder.push_back("early:" + Owner().Name()); }
};

/// A component nobody registered: copies skip it.
class Unregistered : public Engine::Component {};

/// A test world with a content folder of its own in the temporary data directory.
class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ProjectSettings::Tags();  // read the real settings before the content folder moves
        _previousContent = Engine::Application::ContentDirectory();
        content = world.DataDirectory() / "content";
        std::filesystem::create_directories(content);
        Engine::Application::SetContentDirectory(content);
        Engine::ClearPrefabCache();
        Manager().SetContentRoot(content);
        Probe::wakeOrder.clear();
    }
    void TearDown() override {
        Engine::Application::SetContentDirectory(_previousContent);
        Engine::ClearPrefabCache();
        Probe::wakeOrder.clear();
    }

    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = content / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    Engine::SceneManager& Manager() { return world.GetWorld().GetSystem<Engine::SceneManager>(); }
    Engine::World& GetWorld() { return world.GetWorld(); }
    /// Every object of the loaded scenes, inactive ones included.
    std::size_t ObjectCount() {
        std::size_t count = 0;
        GetWorld().VisitObjects(Engine::Include::Inactive, [&](const Engine::SceneObject&) {
            ++count;
            return true;
        });
        return count;
    }

    Engine::Testing::TestWorld world;
    std::filesystem::path content;

private:
    std::filesystem::path _previousContent;
};

}  // namespace SceneTests
