#include "game/flow/SceneController.h"

#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneOperation.h"
#include "engine/storage/Preferences.h"

namespace Game::Flow {
namespace {

std::optional<std::int32_t>& DebugStart() {
    static std::optional<std::int32_t> start;
    return start;
}

}  // namespace

void Vector2Int::Describe(Engine::FieldList<Vector2Int>& fields) {
    fields.Field("x", &Vector2Int::x).Field("y", &Vector2Int::y);
}

SceneController::SceneController() = default;

void SceneController::SetDebugStartLevel(std::int32_t buildIndex) {
    if (buildIndex < 0) {
        DebugStart().reset();
    } else {
        DebugStart() = buildIndex;
    }
}

std::optional<std::int32_t> SceneController::DebugStartLevel() {
    return DebugStart();
}

void SceneController::Awake() {
    PersistAcrossScenes = true;
    Singleton<SceneController>::Awake();
    // A duplicate has been sent to destruction above; like the instance it still goes on to load,
    // and its routine ends with its object at the end of the frame.
    if (Engine::Application::HasCurrent()) {
        Engine::Application& application = Engine::Application::Current();
        application.SetVSyncCount(VSyncCount);
        application.SetTargetFrameRate(TargetFrameRate);
    }
    const std::int32_t configuredLevel = levelToLoad;
    if (const std::optional<std::int32_t> start = DebugStart()) {
        debugLoad = true;
        levelToLoad = *start;
    }
    if (!debugLoad)
        levelToLoad = StoredLevelToLoad(levelToLoad);
    // A stored level the build no longer has (a shorter build after an update), or a start level
    // outside the build, would stop the loading routine with the panel up for good: the level set
    // in the scene is loaded instead.
    const std::int32_t sceneCount = GetWorld().GetSystem<Engine::SceneManager>().SceneCountInBuild();
    if ((levelToLoad < 1 || levelToLoad >= sceneCount) && levelToLoad != configuredLevel) {
        Engine::Log::Warning("SceneController: level " + std::to_string(levelToLoad) +
                             " is not a level of the build (1 to " + std::to_string(sceneCount - 1) +
                             "); loading level " + std::to_string(configuredLevel) + " instead");
        levelToLoad = configuredLevel;
    }
    OnStartLevelChosen(debugLoad);
    StartRoutine(GetLoadingProgressAsync(levelToLoad, -1));
}

void SceneController::StoreLoadedLevel() {
    Engine::Preferences::SetInt(LevelToLoadKey, levelToLoad);
}

std::int32_t SceneController::StoredLevelToLoad(std::int32_t configured) {
    return Engine::Preferences::GetInt(LevelToLoadKey, configured);
}

void SceneController::ReloadScene() {
    StartRoutine(GetLoadingProgressAsync(levelToLoad, levelToLoad));
}

void SceneController::LoadNextLevel() {
    LoadLevel(ChooseNextLevel());
}

void SceneController::LoadLevel(std::int32_t level) {
    const std::int32_t unload = levelToLoad;
    levelToLoad = level;
    StartRoutine(GetLoadingProgressAsync(levelToLoad, unload));
}

std::int32_t SceneController::SceneCountInBuild() const {
    return GetWorld().GetSystem<Engine::SceneManager>().SceneCountInBuild();
}

std::int32_t SceneController::ChooseNextLevel() {
    return FollowingLevel();
}

std::int32_t SceneController::FollowingLevel() const {
    const std::int32_t sceneCount = GetWorld().GetSystem<Engine::SceneManager>().SceneCountInBuild();
    const std::int32_t following = levelToLoad + 1;
    return following < sceneCount ? following : DrawRandomLevel(sceneCount);
}

std::int32_t SceneController::DrawRandomLevel(std::int32_t sceneCount) const {
    // The range is editor content that may not match the build: a draw outside the build would stop
    // the loading routine with the panel up for good. Levels are build indices 1 .. count - 1.
    const std::int32_t lastLevel = sceneCount - 1;
    std::int32_t low = std::max(randomLevelsRange.x, 1);
    std::int32_t high = std::min(randomLevelsRange.y, lastLevel);
    if (low > high) {
        low = 1;
        high = lastLevel;
    }
    if (low != randomLevelsRange.x || high != randomLevelsRange.y) {
        Engine::Log::Warning("SceneController: randomLevelsRange (" + std::to_string(randomLevelsRange.x) +
                             ", " + std::to_string(randomLevelsRange.y) + ") does not fit a build of " +
                             std::to_string(sceneCount) + " scenes; drawing from " + std::to_string(low) +
                             " to " + std::to_string(high) + " instead");
    }
    if (high < low) {
        // No level scene at all: the load of index 1 fails and says so.
        return 1;
    }
    return Engine::Random::Range(low, high + 1);
}

void SceneController::DeletaLevelToLoadSave() {
    Engine::Preferences::DeleteKey(LevelToLoadKey);
}

Engine::Routine SceneController::GetLoadingProgressAsync(std::int32_t loadScene, std::int32_t unloadScene) {
    Engine::SceneManager& scenes = GetWorld().GetSystem<Engine::SceneManager>();
    ToggleLoadingPanel(true);
    SetSliderValue(0.0f);
    _sliderTargetValue = FakeFillSliderValue;
    co_await SmoothFillSliderAsync(FakeFillSliderValue, FakeSliderFillDurationTime);

    if (unloadScene != -1) {
        _sliderTargetValue = UnloadedSliderValue;
        std::shared_ptr<Engine::SceneOperation> unloading = scenes.UnloadSceneAsync(unloadScene);
        co_await SmoothFillSliderAsync(UnloadedSliderValue, unloading);
        if (unloading->Failed()) {
            Engine::Log::Error("SceneController: unloading build index " + std::to_string(unloadScene) +
                               " failed: " + unloading->Error());
            co_return;
        }
        OnSceneUnload();
        // Assets are shared and counted, so the release is immediate; there is no collector to run.
        scenes.UnloadUnusedAssets();
    }

    _sliderTargetValue = LoadedSliderValue;
    OnSceneLoading();
    std::shared_ptr<Engine::SceneOperation> loading =
        scenes.LoadSceneAsync(loadScene, Engine::LoadMode::Additive);
    co_await SmoothFillSliderAsync(LoadedSliderValue, loading);
    if (loading->Failed()) {
        Engine::Log::Error("SceneController: loading build index " + std::to_string(loadScene) +
                           " failed: " + loading->Error());
        co_return;
    }
    StoreLoadedLevel();
    ToggleLoadingPanel(false);
    OnSceneLoaded();
}

Engine::Routine SceneController::SmoothFillSliderAsync(float targetValue, float duration) {
    const float start = SliderValue();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        elapsed += Engine::Time::DeltaTime();
        SetSliderValue(start + (targetValue - start) * std::clamp(elapsed / duration, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
    }
    SetSliderValue(targetValue);
}

Engine::Routine SceneController::SmoothFillSliderAsync(float targetValue,
                                                       std::shared_ptr<Engine::SceneOperation> operation) {
    const float start = SliderValue();
    while (!operation->IsDone()) {
        SetSliderValue(start + (targetValue - start) * std::clamp(operation->Progress(), 0.0f, 1.0f));
        co_await Engine::NextFrame{};
    }
    SetSliderValue(targetValue);
}

void SceneController::ToggleLoadingPanel(bool show) {
    if (Engine::SceneObject* panel = loadingPanel.Get())
        panel->SetActive(show);
}

float SceneController::SliderValue() const {
    if (const Engine::Slider* bar = slider.Get())
        return bar->Value();
    return _sliderValue;
}

void SceneController::SetSliderValue(float value) {
    _sliderValue = value;
    if (Engine::Slider* bar = slider.Get())
        bar->SetValue(value);
}

}  // namespace Game::Flow

BOLTFALL_REGISTER_COMPONENT(Game::Flow::SceneController)
