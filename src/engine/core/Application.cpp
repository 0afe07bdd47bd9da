#include "engine/core/Application.h"

#include <cstdlib>

#include "engine/core/Errors.h"

namespace Engine {
namespace {
Application* g_application = nullptr;
std::filesystem::path g_dataDirectory;
std::filesystem::path g_contentDirectory = BOLTFALL_CONTENT_DIR;
}  // namespace

Application::Application(std::unique_ptr<Platform> platform)
    : _platform(std::move(platform)),
      _world(std::make_unique<World>()),
      _previous(g_application),
      _vSyncPaces(_platform->VSyncPaces()) {
    g_application = this;
}

Application::~Application() {
    OnQuit.Invoke();
    _world.reset();
    if (g_application == this)
        g_application = _previous;
}

Application& Application::Current() {
    ENGINE_ASSERT(g_application, "no Application exists");
    return *g_application;
}

bool Application::HasCurrent() {
    return g_application != nullptr;
}

void Application::Step(float dt) {
    _world->Step(dt);
}

void Application::SetVSyncCount(int count) {
    _vSyncCount = count < 0 ? 0 : count;
    _vSyncPaces = _platform->SetVSyncCount(_vSyncCount);
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    _targetFrameRate = framesPerSecond > 0 ? framesPerSecond : DefaultTargetFrameRate;
}

std::string Application::Version() {
    return BOLTFALL_VERSION;
}

std::int64_t Application::Run(std::int64_t frames, float dt) {
    std::int64_t ran = 0;
    while (!_quit && (frames < 0 || ran < frames)) {
        if (!_platform->PollEvents())
            break;
        Step(dt);
        if (_platform->ShouldRender())
            _platform->Present();
        ++ran;
    }
    return ran;
}

const std::filesystem::path& Application::DataDirectory() {
    if (g_dataDirectory.empty())
        g_dataDirectory = DefaultDataDirectory();
    return g_dataDirectory;
}

void Application::SetDataDirectory(std::filesystem::path directory) {
    g_dataDirectory = std::move(directory);
}

std::filesystem::path Application::DefaultDataDirectory() {
    if (const char* explicitDir = std::getenv("BOLTFALL_DATA_DIR"); explicitDir && *explicitDir)
        return explicitDir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "boltfall";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "boltfall";
    }
    return std::filesystem::current_path() / "boltfall-data";
}

const std::filesystem::path& Application::ContentDirectory() {
    return g_contentDirectory;
}

void Application::SetContentDirectory(std::filesystem::path directory) {
    g_contentDirectory = std::move(directory);
}

}  // namespace Engine
