#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Random.h"
#include "engine/input/Finger.h"

namespace Engine {
class World;
class RecordingAnalytics;
class RecordingAdMediation;
class RecordingHapticsDevice;
}  // namespace Engine

namespace Game::Structures {
class Connector;
class Structure;
}  // namespace Game::Structures

namespace Game::Solver {

/// What a copy of a level needs to know of the level on screen to start where it started.
struct LevelSource {
    /// Build index of the level scene (-1 for a scene started from a file).
    std::int32_t buildIndex = -1;
    /// The scene file, as the live scene names it (used when there is no build index).
    std::string scenePath;
    /// The player's data directory: the copy starts from a copy of its save file and preferences.
    std::filesystem::path dataDirectory;
    /// The game's random streams when the level started, so the copy draws what the level drew.
    Engine::Random::Streams random;
};

/// How a level stands.
enum class Outcome : std::int32_t { Undecided = 0, Won = 1, Lost = 2 };

/// Whether every body of `world` but the loose bolts is still (below LevelCopy::RestSpeed) and
/// nobody walks.
bool WorldAtRest(const Engine::World& world);

/// A copy of one level in an isolated world (Engine::World::Isolated): the level scene loaded
/// again, in play, stepped headless one physics step (0.02 s) per frame. Its buses, services,
/// singletons, clocks and random streams are its own; its analytics, adverts and haptics go to
/// recording backends and its saves and preferences to a throwaway data directory (a copy of the
/// player's, removed with the copy). Nothing it does reaches the game on screen, whose world stays
/// the current one outside this class's calls. Main thread only.
class LevelCopy {
public:
    /// Seconds one Step advances: exactly one physics step.
    static constexpr float StepSeconds = 0.02f;
    /// Speeds below which a body counts as at rest (m/s, rad/s). Loose bolts are debris and never
    /// count: they may roll on the ground for a long time.
    static constexpr float RestSpeed = 0.1f;
    static constexpr float RestAngularSpeed = 0.5f;

    /// Loads the level and starts play, as the level map's play button does. Throws
    /// Engine::SceneLoadError when the scene cannot be loaded.
    explicit LevelCopy(const LevelSource& source);
    ~LevelCopy();
    LevelCopy(const LevelCopy&) = delete;
    LevelCopy& operator=(const LevelCopy&) = delete;

    /// Runs `steps` physics steps (frames of StepSeconds).
    void Step(int steps = 1);
    /// Physics steps run since the level loaded.
    std::int64_t Steps() const { return _steps; }

    /// Unscrews the screw connector at `index` of the structure's list at once (as a full drag
    /// does). False when there is no such connector or it is already apart.
    bool Unscrew(std::int32_t index);
    /// Indices in the structure's list of the screw connectors still holding parts, in list order.
    std::vector<std::int32_t> ConnectedConnectors() const;

    /// Where the connector at `index` stands now (the origin when there is none).
    glm::vec3 ConnectorPosition(std::int32_t index) const;
    /// Whether `ray` (from the game's camera) meets the connector at `index` before any part, as
    /// a finger's pick ray does.
    bool RayPicks(std::int32_t index, const Engine::WorldRay& ray) const;

    /// Whether the level has been won or lost.
    Outcome Result() const { return _outcome; }
    /// Whether every body is still (below RestSpeed) and nobody walks.
    bool AtRest() const;

    /// The copy's world, for tests and queries (enter it with Engine::World::Scope).
    Engine::World& GetWorld() { return *_world; }
    /// What the copy sent to its own backends.
    const Engine::RecordingAnalytics& Analytics() const { return *_analytics; }
    const Engine::RecordingHapticsDevice& Haptics() const { return *_haptics; }
    const Engine::RecordingAdMediation& Ads() const { return *_ads; }
    const std::filesystem::path& DataDirectory() const { return _dataDirectory; }

private:
    void Start(const LevelSource& source);
    const Game::Structures::Structure* FindStructure() const;

    std::filesystem::path _dataDirectory;
    std::unique_ptr<Engine::World> _world;
    Engine::RecordingAnalytics* _analytics = nullptr;
    Engine::RecordingHapticsDevice* _haptics = nullptr;
    Engine::RecordingAdMediation* _ads = nullptr;
    std::int64_t _steps = 0;
    Outcome _outcome = Outcome::Undecided;
    // Listens to the copy's scenario results; its address names the listener.
    struct ResultListener;
    std::unique_ptr<ResultListener> _listener;
};

}  // namespace Game::Solver
