#include "game/solver/LevelCopy.h"

#include <unistd.h>
#include <atomic>
#include <random>
#include <system_error>

#include <glm/glm.hpp>

#include "core/events/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/RecordingAdMediation.h"
#include "engine/sdk/RecordingAnalytics.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveFile.h"
#include "engine/ui/Canvas.h"
#include "game/interaction/ConnectorTouchController.h"
#include "game/scenarios/NavSlopeWalker.h"
#include "game/scenarios/ScenarioManager.h"
#include "game/structures/Bolt.h"
#include "game/structures/Connector.h"
#include "game/structures/Structure.h"

namespace Game::Solver {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ScenarioEventBus;
using CoreTemplate::Scripts::ScenarioEventType;
using CoreTemplate::Scripts::ScenarioType;

struct LevelCopy::ResultListener {
    LevelCopy& copy;
    void OnSuccess() {
        if (copy._outcome == Outcome::Undecided)
            copy._outcome = Outcome::Won;
    }
    void OnFailed() {
        if (copy._outcome == Outcome::Undecided)
            copy._outcome = Outcome::Lost;
    }
};

namespace {

std::filesystem::path MakeThrowawayDirectory() {
    static std::atomic<int> counter{0};
    std::random_device device;
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("boltfall-copy-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(counter++) + "-" + std::to_string(device()));
    std::filesystem::create_directories(path);
    return path;
}

// The player's save file and preferences, so the copy's services load what the game loaded.
void CopyPlayerData(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const char* name : {Engine::SaveSettings::DefaultFileName, Engine::Preferences::FileName}) {
        std::error_code ignored;
        if (!from.empty() && std::filesystem::is_regular_file(from / name, ignored))
            std::filesystem::copy_file(from / name, to / name, ignored);
    }
}

}  // namespace

LevelCopy::LevelCopy(const LevelSource& source)
    : _dataDirectory(MakeThrowawayDirectory()),
      _world(std::make_unique<Engine::World>(Engine::World::Isolated{})),
      _listener(std::make_unique<ResultListener>(ResultListener{*this})) {
    try {
        Start(source);
    } catch (...) {
        _world.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataDirectory, ignored);
        throw;
    }
}

void LevelCopy::Start(const LevelSource& source) {
    CopyPlayerData(source.dataDirectory, _dataDirectory);
    const Engine::World::Scope scope(*_world);
    Engine::Application::SetDataDirectory(_dataDirectory);
    auto analytics = std::make_unique<Engine::RecordingAnalytics>();
    _analytics = analytics.get();
    Engine::Analytics::SetCurrent(std::move(analytics));
    auto haptics = std::make_unique<Engine::RecordingHapticsDevice>();
    _haptics = haptics.get();
    Engine::HapticsDevice::SetCurrent(std::move(haptics));
    auto ads = std::make_unique<Engine::RecordingAdMediation>();
    _ads = ads.get();
    Engine::AdMediation::SetCurrent(std::move(ads));
    Engine::Random::CurrentStreams() = source.random;

    ScenarioEventBus::Subscribe(ScenarioEventType::Success, _listener.get(), &ResultListener::OnSuccess);
    ScenarioEventBus::Subscribe(ScenarioEventType::Failed, _listener.get(), &ResultListener::OnFailed);
    auto& scenes = _world->GetSystem<Engine::SceneManager>();
    if (source.buildIndex >= 0)
        scenes.LoadScene(source.buildIndex);
    else
        scenes.LoadSceneFile(source.scenePath);
    // The first frame starts everything (joints, the structure's list), then play begins as the
    // level map's play button begins it.
    Step();
    const Game::Scenarios::ScenarioManager* manager = Game::Scenarios::ScenarioManager::Existing();
    const bool special =
        manager && manager->CurrentScenario() && manager->CurrentScenario()->Type() == ScenarioType::Special;
    const GameStateEventType play =
        special ? GameStateEventType::GameplaySpecial : GameStateEventType::GameplayDefault;
    GameStateEventBus::Publish(play, play);
    // Nobody sees the copy: its screens are put away, so its frames cost the simulation and the
    // level's own logic only.
    for (Engine::Canvas* canvas : _world->FindAll<Engine::Canvas>(Engine::Include::Inactive))
        canvas->Owner().SetActive(false);
}

LevelCopy::~LevelCopy() {
    _world.reset();
    std::error_code ignored;
    std::filesystem::remove_all(_dataDirectory, ignored);
}

void LevelCopy::Step(int steps) {
    for (int i = 0; i < steps; ++i) {
        _world->Step(StepSeconds);
        ++_steps;
    }
}

const Game::Structures::Structure* LevelCopy::FindStructure() const {
    return _world->FindFirst<Game::Structures::Structure>();
}

bool LevelCopy::Unscrew(std::int32_t index) {
    const Engine::World::Scope scope(*_world);
    const Game::Structures::Structure* structure = FindStructure();
    if (!structure || index < 0 || index >= static_cast<std::int32_t>(structure->Connectors().size()))
        return false;
    Game::Structures::Connector* connector = structure->Connectors()[static_cast<std::size_t>(index)].Get();
    if (!connector || !connector->IsConnected())
        return false;
    connector->Unscrew(1.0f, 1.0f);
    return true;
}

glm::vec3 LevelCopy::ConnectorPosition(std::int32_t index) const {
    const Game::Structures::Structure* structure = FindStructure();
    if (!structure || index < 0 || index >= static_cast<std::int32_t>(structure->Connectors().size()))
        return glm::vec3(0.0f);
    const Game::Structures::Connector* connector =
        structure->Connectors()[static_cast<std::size_t>(index)].Get();
    return connector ? connector->GetTransform().Position() : glm::vec3(0.0f);
}

bool LevelCopy::RayPicks(std::int32_t index, const Engine::WorldRay& ray) const {
    const Engine::World::Scope scope(*_world);
    const Game::Structures::Structure* structure = FindStructure();
    if (!structure || index < 0 || index >= static_cast<std::int32_t>(structure->Connectors().size()))
        return false;
    const Game::Structures::Connector* connector =
        structure->Connectors()[static_cast<std::size_t>(index)].Get();
    if (!connector)
        return false;
    const Engine::LayerMask mask =
        Engine::LayerMask::FromNames({Game::Interaction::ConnectorTouchController::ConnectorLayerName,
                                      Game::Interaction::ConnectorTouchController::StructurePartLayerName});
    Engine::RaycastHit hit;
    return Engine::Physics::Raycast(ray.origin, ray.direction, hit,
                                    Game::Interaction::ConnectorTouchController::RayDistance, mask) &&
           hit.object == &connector->Owner();
}

std::vector<std::int32_t> LevelCopy::ConnectedConnectors() const {
    std::vector<std::int32_t> connected;
    const Game::Structures::Structure* structure = FindStructure();
    if (!structure)
        return connected;
    const auto& list = structure->Connectors();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Game::Structures::Connector* connector = list[i].Get();
        if (connector && connector->IsConnected() && connector->Owner().ActiveInHierarchy())
            connected.push_back(static_cast<std::int32_t>(i));
    }
    return connected;
}

bool LevelCopy::AtRest() const {
    return WorldAtRest(*_world);
}

bool WorldAtRest(const Engine::World& world) {
    bool still = true;
    world.VisitObjects(Engine::Include::ActiveOnly, [&](const Engine::SceneObject& object) {
        if (const auto* body = object.GetComponent<Engine::RigidBody>();
            body && !body->IsKinematic() && !body->IsSleeping() &&
            (glm::length(body->Velocity()) > LevelCopy::RestSpeed ||
             glm::length(body->AngularVelocity()) > LevelCopy::RestAngularSpeed) &&
            !object.GetComponent<Game::Structures::Bolt>())
            still = false;
        if (const auto* walker = object.GetComponent<Game::Scenarios::NavSlopeWalker>();
            walker && walker->IsWalking())
            still = false;
        if (const auto* agent = object.GetComponent<Engine::NavMeshAgent>();
            agent && agent->Enabled() && glm::length(agent->Velocity()) > LevelCopy::RestSpeed)
            still = false;
        return still;
    });
    return still;
}

}  // namespace Game::Solver
