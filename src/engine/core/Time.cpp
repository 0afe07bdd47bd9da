/*
 * Advances the frame clocks: BeginFrame scales the real delta into game time, while
 * StartLevelClock takes its start from the game clock once, so repeated calls change nothing until
 * Reset clears the flag.
 */
#include "engine/core/Time.h"

namespace Engine {

void Time::Reset() {
    _gameTime = 0.0;
    _realTime = 0.0;
    _deltaTime = 0.0f;
    _unscaledDeltaTime = 0.0f;
    _timeScale = 1.0f;
    _frameCount = 0;
    _inFixedStep = false;
    _levelClockRunning = false;
    _levelClockStart = 0.0;
}

void Time::BeginFrame(float unscaledDelta) {
    _unscaledDeltaTime = unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _realTime += unscaledDelta;
    _gameTime += _deltaTime;
    ++_frameCount;
}

void Time::StartLevelClock() {
    if (!_levelClockRunning) {
        _levelClockRunning = true;
        _levelClockStart = _gameTime;
    }
}

}  // namespace Engine
