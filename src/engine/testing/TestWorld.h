#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine::Testing {

/// A headless application for tests: a fresh temporary data directory (removed afterwards
/// unless `keepDataDirectory`), a log capture, and frame stepping at a fixed delta.
class TestWorld {
public:
    static constexpr float DefaultDelta = 1.0f / 60.0f;

    TestWorld();
    /// Reuses `dataDirectory` (to test what survives a restart); it is left in place.
    explicit TestWorld(std::filesystem::path dataDirectory);
    ~TestWorld();

    World& GetWorld() { return _application->GetWorld(); }
    Application& GetApplication() { return *_application; }
    const std::filesystem::path& DataDirectory() const { return _dataDirectory; }
    LogCapture& Logs() { return _logs; }

    /// Runs `frames` frames of `dt` seconds each.
    void Step(int frames = 1, float dt = DefaultDelta);
    /// Runs frames until `seconds` of game time have passed.
    void StepSeconds(float seconds, float dt = DefaultDelta);

    /// A new scene made in code; the first one made is the active scene.
    Scene& CreateScene(std::string name = "Test");
    /// A new empty object in the active scene (or under `parent`).
    SceneObject& CreateObject(std::string name = "Object", Transform* parent = nullptr);

    /// Keeps the data directory on disk when the world goes away.
    void KeepDataDirectory() { _keepDataDirectory = true; }

private:
    std::filesystem::path _dataDirectory;
    bool _keepDataDirectory = false;
    LogCapture _logs;
    std::unique_ptr<Application> _application;
};

}  // namespace Engine::Testing
