#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class RichTextLabel;
}

namespace Game::Quality {

/// The frame-rate test that picks the graphics quality on the first launch. After
/// `runTestingAfterSeconds` of game time it counts frames for `testDuration` seconds; on the first
/// launch (no "QualityTestDone" in the preferences) the average picks the engine's quality level
/// by QualityLevelForFps, the flag is stored and a second test follows at once. Every test that is
/// not the first launch's first ends by calling Perform() when its average is above
/// `showBannerThreshold`. A finished component runs no further test. While a level is forced for
/// the run (`--quality`), the first launch's test neither picks a level nor stores the flag: the
/// next ordinary run is still a first launch. The player's own choice in the settings also stores
/// the flag, so a test still running then does not override it.
///
/// With `showFps` the label `fpsText` shows the smoothed frame rate and the last average
/// ("60 FPS (58.5)"); without it the label's object is hidden.
class GraphicsQualityManager : public Engine::Component {
public:
    /// The stored preference that marks the first launch's test as done (written as 1).
    static constexpr const char* TestDoneKey = "QualityTestDone";
    /// How much of each frame's duration the smoothed duration takes in.
    static constexpr float FpsSmoothing = 0.1f;

    /// The quality level for an average frame rate: below 30 → 0, below 40 → 1, below 55 → 2,
    /// else 3 (a boundary value selects the higher level).
    static std::int32_t QualityLevelForFps(float fps);
    /// The label text "{0:0.} FPS {1}": the whole frame rate of `smoothedDeltaTime`, then the
    /// average in brackets when one has been measured (averageFps > 0), else nothing.
    static std::string FpsLabel(float smoothedDeltaTime, float averageFps);

    /// The last finished test's average, frames per second (0 before one has finished).
    float AverageFps() const { return _averageFps; }
    bool IsTesting() const { return _isTesting; }

protected:
    /// Takes the stored quality level (the one a first launch chose) unless one is forced.
    void Awake() override;
    void Start() override;
    void Update() override;
    /// Runs when a test that is not the first launch's first ends above `showBannerThreshold`.
    virtual void Perform() = 0;

    bool showFps = false;
    float testDuration = 5.0f;          // seconds
    float showBannerThreshold = 25.0f;  // frames per second
    float runTestingAfterSeconds = 5.0f;
    Engine::Ref<Engine::RichTextLabel> fpsText;

private:
    void UpdateFps();
    static bool IsFirstLaunch();
    void StartPerformanceTest();
    void TestPerformance();
    void ApplyQualitySettingsBasedOnFPS(float fps);

    float _deltaTime = 0.0f;
    bool _isTesting = false;
    double _startTime = 0.0;
    std::int32_t _frameCount = 0;
    float _averageFps = 0.0f;
    double _firstTestAt = 0.0;  // game time of the scheduled first test
    bool _firstTestScheduled = false;
};

}  // namespace Game::Quality
