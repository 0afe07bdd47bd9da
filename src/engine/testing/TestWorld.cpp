/*
 * Runs a headless application for a test, with its own data directory and a fixed random seed. The
 * directory, log level and seed are set before the application is built; the test then advances it
 * by explicit frames.
 */
#include "engine/testing/TestWorld.h"

#include <unistd.h>
#include <atomic>
#include <random>

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Engine::Testing {
namespace {

std::filesystem::path MakeTemporaryDirectory() {
    static std::atomic<int> counter{0};
    std::random_device device;
    // The process id separates concurrent runs, the counter separates worlds within one process.
    const std::string name = "boltfall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) +
                             "-" + std::to_string(device());
    std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace

TestWorld::TestWorld() : TestWorld(MakeTemporaryDirectory()) {
    // The delegated constructor set this to true; false makes the destructor delete the directory.
    _keepDataDirectory = false;
}

TestWorld::TestWorld(std::filesystem::path dataDirectory)
    : _dataDirectory(std::move(dataDirectory)), _keepDataDirectory(true) {
    std::filesystem::create_directories(_dataDirectory);
    Application::SetDataDirectory(_dataDirectory);
    Log::SetEchoLevel(LogLevel::Warning);
    Random::InitState(12345u);
    _application = std::make_unique<Application>(std::make_unique<HeadlessPlatform>());
}

TestWorld::~TestWorld() {
    // Destroyed first, so nothing written during shutdown lands in a directory already removed.
    _application.reset();
    if (!_keepDataDirectory) {
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
    }
}

void TestWorld::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i)
        _application->Step(dt);
}

void TestWorld::StepSeconds(float seconds, float dt) {
    // Whole frames only, so the end may be overshot: 0.05 s at 0.02 takes three. Game time must
    // advance, or the loop never ends.
    const double end = Time::GameTime() + seconds;
    // Float frame deltas sum a little short (50 × 0.02f < 1.0), so compare with a tolerance.
    while (Time::GameTime() + 1e-5 < end)
        _application->Step(dt);
}

Scene& TestWorld::CreateScene(std::string name) {
    return GetWorld().CreateScene(std::move(name));
}

SceneObject& TestWorld::CreateObject(std::string name, Transform* parent) {
    return GetWorld().CreateObject(std::move(name), parent);
}

}  // namespace Engine::Testing
