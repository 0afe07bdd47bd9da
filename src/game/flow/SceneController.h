#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Slider.h"

namespace Engine {
template <typename Owner>
class FieldList;
}

namespace Engine {
class SceneOperation;
}

namespace Game::Flow {

/// A pair of integers; the loader uses one as an inclusive range of build indices.
struct Vector2Int {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Vector2Int&) const = default;
    static void Describe(Engine::FieldList<Vector2Int>& fields);
};

/// The level loader. The first scene (build index 0) holds it and is never unloaded; it adds the
/// current level's scene beside it and, to change levels, unloads that scene and adds the next one,
/// always behind a full-screen loading panel whose slider shows 0 → 0.3 (timed), → 0.6 (following
/// the unload, when there is one) and → 1.0 (following the load). The level a start loads is read
/// from the stored preferences under "LevelToLoad" (the game's loader stores it when a level is
/// won). Once the last level of the build has been passed, levels are drawn at random from
/// `randomLevelsRange`.
///
/// The loader's object survives whole-scene replacement. A request while a load is running starts
/// a second routine on the same slider and panel; the interface never asks for one, because the
/// panel covers the screen while loading.
class SceneController : public CoreTemplate::Scripts::Singleton<SceneController> {
public:
    /// Game seconds of the first, timed slider phase.
    static constexpr float FakeSliderFillDurationTime = 0.6f;
    /// Slider value at the end of the timed phase.
    static constexpr float FakeFillSliderValue = 0.3f;
    /// Slider value once the old level has been unloaded.
    static constexpr float UnloadedSliderValue = 0.6f;
    /// Slider value once the new level has been loaded.
    static constexpr float LoadedSliderValue = 1.0f;
    /// Stored-preference key (integer) of the build index to load.
    static constexpr const char* LevelToLoadKey = "LevelToLoad";
    /// Vertical-sync count set at start: off.
    static constexpr int VSyncCount = 0;
    /// Frames per second asked for at start.
    static constexpr int TargetFrameRate = 60;

    SceneController();

    /// Build index of the current level scene.
    std::int32_t LevelToLoad() const { return levelToLoad; }
    /// Unloads the current level and loads it afresh. Returns at once.
    void ReloadScene();
    /// Unloads the current level and loads the next one of the build, or a random one of
    /// `randomLevelsRange` once the build's last level has been passed. Returns at once.
    void LoadNextLevel();
    /// Deletes the stored "LevelToLoad"; the level in memory is unchanged, so only the next run
    /// starts from the configured level.
    void DeletaLevelToLoadSave();

    /// Makes every loader created from now on start with `buildIndex`, as if `debugLoad` were set
    /// and `levelToLoad` were `buildIndex` (the command line's start level). A negative index
    /// clears it.
    static void SetDebugStartLevel(std::int32_t buildIndex);
    /// The start level set by SetDebugStartLevel, if any.
    static std::optional<std::int32_t> DebugStartLevel();

    /// The value the slider is being driven towards in the running phase (0.3, 0.6 or 1.0).
    float SliderTargetValue() const { return _sliderTargetValue; }
    /// Whether no load of this run has completed yet.
    bool IsFirstTimeLoad() const { return _isFirstTimeLoad; }
    /// The inclusive range of build indices drawn from after the build's last level.
    Vector2Int RandomLevelsRange() const { return randomLevelsRange; }

    template <typename T>
    static void Describe(Engine::FieldList<T>& fields) {
        fields.Field("slider", &SceneController::slider)
            .Field("loadingPanel", &SceneController::loadingPanel)
            .Field("debugLoad", &SceneController::debugLoad)
            .Field("levelToLoad", &SceneController::levelToLoad)
            .Field("randomLevelsRange", &SceneController::randomLevelsRange);
    }

protected:
    /// Marks the loader to survive scene replacement, registers it as the instance, turns vertical
    /// sync off at 60 frames a second, reads the stored level and starts loading it.
    void Awake() override;

    /// The loading routine: `unloadScene` -1 means there is nothing to unload. It stops at the
    /// first failure (the panel then stays up and nothing is stored).
    Engine::Routine GetLoadingProgressAsync(std::int32_t loadScene, std::int32_t unloadScene);
    /// Drives the slider from its value to `targetValue` over `duration` seconds of game time.
    Engine::Routine SmoothFillSliderAsync(float targetValue, float duration);
    /// Drives the slider from its value to `targetValue` following the progress of `operation`.
    Engine::Routine SmoothFillSliderAsync(float targetValue,
                                          std::shared_ptr<Engine::SceneOperation> operation);
    /// Shows or hides the loading panel.
    void ToggleLoadingPanel(bool show);

    /// The level a start loads when no start level is forced: the stored "LevelToLoad", or
    /// `configured` when none is stored.
    virtual std::int32_t StoredLevelToLoad(std::int32_t configured);
    /// Called in the creation step once the start level is chosen (and fitted to the build), just
    /// before it starts loading. `forced`: it came from `debugLoad` or the command line.
    virtual void OnStartLevelChosen(bool /*forced*/) {}
    /// The build index LoadNextLevel goes to: the following one, or a draw from the range once the
    /// build's last level has been passed.
    virtual std::int32_t ChooseNextLevel();
    /// The following build index, or a draw from `randomLevelsRange` past the build's end.
    std::int32_t FollowingLevel() const;
    /// Unloads the current level and loads build index `level`, which becomes the current one.
    void LoadLevel(std::int32_t level);
    /// Scenes in the build list, the first scene included.
    std::int32_t SceneCountInBuild() const;

    /// Called by the loading routine once the new level is in: stores "LevelToLoad".
    virtual void StoreLoadedLevel();
    /// Called by the loading routine just before the new level starts loading.
    virtual void OnSceneLoading() {}
    /// Called by the loading routine once the new level is in and the panel is hidden.
    virtual void OnSceneLoaded() {}
    /// Called by the loading routine once the old level is out.
    virtual void OnSceneUnload() {}

    /// True until the first load of this run has completed.
    bool _isFirstTimeLoad = true;

private:
    float SliderValue() const;
    void SetSliderValue(float value);
    // The drawn index of LoadNextLevel past the build's end, from the range fitted to the build.
    std::int32_t DrawRandomLevel(std::int32_t sceneCount) const;

    /// The loading progress bar, values 0 to 1.
    Engine::Ref<Engine::Slider> slider;
    /// The screen that covers the game while loading.
    Engine::Ref<Engine::SceneObject> loadingPanel;
    /// When true the stored level is ignored at start and `levelToLoad` is loaded.
    bool debugLoad = false;
    /// Build index of the current level scene.
    std::int32_t levelToLoad = 1;
    /// Inclusive range of build indices drawn from once the build's last level has been passed.
    Vector2Int randomLevelsRange{2, 9};
    float _sliderTargetValue = 0.0f;
    // What the slider shows when the content gives none.
    float _sliderValue = 0.0f;
};

}  // namespace Game::Flow
