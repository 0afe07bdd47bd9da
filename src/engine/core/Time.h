#pragma once

#include <cstdint>

namespace Engine {

/// Frame clocks, set by the application at the start of every frame. All values in seconds.
class Time {
public:
    /// The physics step: every FixedUpdate advances the simulation by this much game time.
    static constexpr float FixedDeltaTime = 0.02f;

    /// Game seconds since the application started (follows the time scale).
    static double GameTime() { return Clocks().gameTime; }
    /// Game seconds this frame took (real delta × time scale); FixedDeltaTime inside FixedUpdate.
    static float DeltaTime() {
        const State& clocks = Clocks();
        return clocks.inFixedStep ? FixedDeltaTime : clocks.deltaTime;
    }
    /// Real seconds this frame took, ignoring the time scale.
    static float UnscaledDeltaTime() { return Clocks().unscaledDeltaTime; }
    /// Real seconds since the application started.
    static double RealTime() { return Clocks().realTime; }
    /// Multiplier from real to game time; 0 pauses game time.
    static float TimeScale() { return Clocks().timeScale; }
    static void SetTimeScale(float scale) { Clocks().timeScale = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun since the application started.
    static std::int64_t FrameCount() { return Clocks().frameCount; }
    /// Game seconds since the first scene finished loading (0 until then).
    static double LevelTime() {
        const State& clocks = Clocks();
        return clocks.levelClockRunning ? clocks.gameTime - clocks.levelClockStart : 0.0;
    }
    /// Whether FixedUpdate callbacks are running right now.
    static bool InFixedStep() { return Clocks().inFixedStep; }

private:
    friend class World;

    // The clocks of one world (each isolated world keeps its own, see WorldContext).
    struct State {
        double gameTime = 0.0;
        double realTime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float timeScale = 1.0f;
        std::int64_t frameCount = 0;
        bool inFixedStep = false;
        bool levelClockRunning = false;
        double levelClockStart = 0.0;
    };
    static State& Clocks();

    static void Reset();
    static void BeginFrame(float unscaledDelta);
    static void StartLevelClock();
    static void SetInFixedStep(bool inFixedStep) { Clocks().inFixedStep = inFixedStep; }
};

}  // namespace Engine
