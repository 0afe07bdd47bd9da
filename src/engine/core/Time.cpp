#include "engine/core/Time.h"

#include "engine/core/WorldContext.h"

namespace Engine {

Time::State& Time::Clocks() {
    return WorldLocal<State>::Get();
}

void Time::Reset() {
    Clocks() = State{};
}

void Time::BeginFrame(float unscaledDelta) {
    State& clocks = Clocks();
    clocks.unscaledDeltaTime = unscaledDelta;
    clocks.deltaTime = unscaledDelta * clocks.timeScale;
    clocks.realTime += unscaledDelta;
    clocks.gameTime += clocks.deltaTime;
    ++clocks.frameCount;
}

void Time::StartLevelClock() {
    State& clocks = Clocks();
    if (!clocks.levelClockRunning) {
        clocks.levelClockRunning = true;
        clocks.levelClockStart = clocks.gameTime;
    }
}

}  // namespace Engine
