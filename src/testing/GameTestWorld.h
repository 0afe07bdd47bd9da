#pragma once

// Test support for game code: the game keeps state outside any world (the service locator, the
// event buses, a few switches), so a test that builds game objects resets it before it starts and
// after it ends. Linked by tests and benchmarks only (the boltfall_testing library).

#include <filesystem>

#include "engine/testing/TestWorld.h"

namespace Game::Testing {

/// Disposes and removes every service, removes every listener of every game event bus, and puts
/// the game's switches back to their defaults (haptics cool-down on, no debug start level).
void ResetGameStatics();

/// Resets the game's statics when it is made and again when it goes.
class GameStaticsReset {
public:
    GameStaticsReset() { ResetGameStatics(); }
    ~GameStaticsReset() { ResetGameStatics(); }
    GameStaticsReset(const GameStaticsReset&) = delete;
    GameStaticsReset& operator=(const GameStaticsReset&) = delete;
};

/// A TestWorld for game code: the game's statics are reset before the world is made and again
/// after the world (with every object that used them) is gone.
class GameTestWorld : private GameStaticsReset, public Engine::Testing::TestWorld {
public:
    GameTestWorld() = default;
    /// Reuses `dataDirectory` (to test what survives a restart); it is left in place.
    explicit GameTestWorld(std::filesystem::path dataDirectory) : TestWorld(std::move(dataDirectory)) {}

    /// Lets every haptic cue play, however soon after the last one (until the world goes), for tests
    /// that count cues rather than test the cool-down.
    void DisableHapticsCoolDown();
};

}  // namespace Game::Testing
