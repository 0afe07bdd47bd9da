#pragma once

#include <cstdint>

namespace Engine {

/// Frame clocks, set by the application at the start of every frame. All values in seconds.
class Time {
public:
    /// The physics step: every FixedUpdate advances the simulation by this much game time.
    static constexpr float FixedDeltaTime = 0.02f;

    /// Game seconds since the application started (follows the time scale).
    static double GameTime() { return _gameTime; }
    /// Game seconds this frame took (real delta × time scale); FixedDeltaTime inside FixedUpdate.
    static float DeltaTime() { return _inFixedStep ? FixedDeltaTime : _deltaTime; }
    /// Real seconds this frame took, ignoring the time scale.
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    /// Real seconds since the application started.
    static double RealTime() { return _realTime; }
    /// Multiplier from real to game time; 0 pauses game time.
    static float TimeScale() { return _timeScale; }
    static void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }
    /// Frames begun since the application started.
    static std::int64_t FrameCount() { return _frameCount; }
    /// Game seconds since the first scene finished loading (0 until then).
    static double LevelTime() { return _levelClockRunning ? _gameTime - _levelClockStart : 0.0; }
    /// Whether FixedUpdate callbacks are running right now.
    static bool InFixedStep() { return _inFixedStep; }

private:
    friend class World;
    static void Reset();
    static void BeginFrame(float unscaledDelta);
    static void StartLevelClock();

    static inline double _gameTime = 0.0;
    static inline double _realTime = 0.0;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline float _timeScale = 1.0f;
    static inline std::int64_t _frameCount = 0;
    static inline bool _inFixedStep = false;
    static inline bool _levelClockRunning = false;
    static inline double _levelClockStart = 0.0;
};

}  // namespace Engine
