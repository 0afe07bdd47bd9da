#include "game/quality/GraphicsQualityManager.h"

#include <cmath>

#include "engine/core/NumberText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RichTextLabel.h"
#include "game/quality/QualityManager.h"

namespace Game::Quality {

std::int32_t GraphicsQualityManager::QualityLevelForFps(float fps) {
    if (fps < 30.0f)
        return 0;
    if (fps < 40.0f)
        return 1;
    if (fps < 55.0f)
        return 2;
    return 3;
}

std::string GraphicsQualityManager::FpsLabel(float smoothedDeltaTime, float averageFps) {
    // No frame measured yet reads as 0 rather than an infinite rate.
    const double rate = smoothedDeltaTime > 0.0f ? 1.0 / static_cast<double>(smoothedDeltaTime) : 0.0;
    std::string text = std::to_string(static_cast<long long>(std::llround(rate))) + " FPS ";
    if (averageFps > 0.0f) {
        // The shortest text that reads back as the same float ("58.5", "50").
        text += "(" + Engine::NumberText::Shortest(averageFps) + ")";
    }
    return text;
}

void GraphicsQualityManager::Awake() {
    Engine::QualitySettings::LoadFromPreferences();
}

void GraphicsQualityManager::Start() {
    if (!showFps && fpsText)
        fpsText->Owner().SetActive(false);
    _firstTestAt = Engine::Time::GameTime() + static_cast<double>(runTestingAfterSeconds);
    _firstTestScheduled = true;
}

void GraphicsQualityManager::Update() {
    UpdateFps();
    // A running test steps before the scheduled start is looked at, so the frame that starts a
    // test is not counted by it. Counting begins one frame later, which keeps the frame count in
    // step with the time elapsed since _startTime.
    if (_isTesting)
        TestPerformance();
    // The scheduled first test starts once its delay has passed, after this frame's own step.
    if (_firstTestScheduled && Engine::Time::GameTime() + 1e-6 >= _firstTestAt) {
        _firstTestScheduled = false;
        StartPerformanceTest();
    }
}

void GraphicsQualityManager::UpdateFps() {
    if (!fpsText || !showFps)
        return;
    // Moves the smoothed duration a tenth of the way to the newest one: at 0.020 s, a frame of
    // 0.030 s gives 0.021 s, and the label goes from 50 to 48.
    _deltaTime += (Engine::Time::UnscaledDeltaTime() - _deltaTime) * FpsSmoothing;
    fpsText->SetText(FpsLabel(_deltaTime, _averageFps));
}

bool GraphicsQualityManager::IsFirstLaunch() {
    // Only the presence of the key counts, not the value stored under it.
    return !Engine::Preferences::HasKey(TestDoneKey);
}

void GraphicsQualityManager::StartPerformanceTest() {
    _isTesting = true;
    _startTime = Engine::Time::GameTime();
    _frameCount = 0;
}

void GraphicsQualityManager::TestPerformance() {
    ++_frameCount;
    // A little slack so float frame lengths that sum to the duration count as having reached it.
    if (Engine::Time::GameTime() - _startTime + 1e-6 < static_cast<double>(testDuration))
        return;
    _isTesting = false;
    _averageFps = testDuration > 0.0f ? static_cast<float>(_frameCount) / testDuration : 0.0f;
    // A run at a forced level (the `--quality` option) measures that level, not the one the game
    // would start at: it leaves the first launch's choice to a later, ordinary run.
    if (IsFirstLaunch() && !Engine::QualitySettings::Forced()) {
        ApplyQualitySettingsBasedOnFPS(_averageFps);
        Engine::Preferences::SetInt(TestDoneKey, 1);
        StartPerformanceTest();
        return;
    }
    if (_averageFps > showBannerThreshold)
        Perform();
}

void GraphicsQualityManager::ApplyQualitySettingsBasedOnFPS(float fps) {
    Engine::QualitySettings::SetQualityLevel(QualityLevelForFps(fps), true);
}

void QualityManager::Describe(Engine::FieldList<QualityManager>& fields) {
    // The fields are protected members of the base class, so their pointers have to be formed
    // through QualityManager, the class that is registered as a component.
    fields.Field("showFps", &QualityManager::showFps)
        .Field("testDuration", &QualityManager::testDuration)
        .Field("showBannerThreshold", &QualityManager::showBannerThreshold)
        .Field("runTestingAfterSeconds", &QualityManager::runTestingAfterSeconds)
        .Field("fpsText", &QualityManager::fpsText);
}

}  // namespace Game::Quality

BOLTFALL_REGISTER_COMPONENT(Game::Quality::QualityManager)
