#include "game/flow/GameSceneController.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/ServiceLocator.h"
#include "core/saves/SaveFaults.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveFile.h"
#include "services/AdsService.h"

namespace Game::Flow {
namespace {

// The save file's progress record, or nothing when there is none that reads.
std::optional<LevelProgress> SavedProgress() {
    if (!Engine::SaveFile::HasKey(LevelProgress::key))
        return std::nullopt;
    LevelProgress saved;
    try {
        Engine::SaveFile::Load(LevelProgress::key, saved);
    } catch (const std::exception& error) {
        Engine::Log::Warning(std::string("GameSceneController: the saved level progress is not used: ") +
                             error.what());
        return std::nullopt;
    }
    return saved;
}

}  // namespace

void GameSceneController::Describe(Engine::FieldList<GameSceneController>& fields) {
    SceneController::Describe(fields);
}

void GameSceneController::Start() {
    _sceneLoadEventsListeners.clear();
    for (ISceneLoadEvent* listener : GetWorld().FindAll<ISceneLoadEvent>(Engine::Include::Inactive))
        _sceneLoadEventsListeners.emplace_back(listener);
    // A loader whose creation step chose no start level (one placed beside a level that is already
    // loaded) still shows the stored number.
    if (!_startChosen) {
        _storedDisplayed = Engine::Preferences::GetInt(LevelToLoadDisplayedKey, 1);
        OnStartLevelChosen(false);
    }
}

std::int32_t GameSceneController::StoredLevelToLoad(std::int32_t configured) {
    LevelProgress stored{Engine::Preferences::GetInt(LevelToLoadKey, configured),
                         Engine::Preferences::GetInt(LevelToLoadDisplayedKey, 1)};
    if (const std::optional<LevelProgress> saved = SavedProgress();
        saved && saved->levelToLoadDisplayed > stored.levelToLoadDisplayed) {
        // The save file got the win's commit; the preferences missed its mirror (a kill between
        // the two): the win happened, so its progress is taken and mirrored now.
        Engine::Log::Warning(
            "GameSceneController: the stored level progress (level " + std::to_string(stored.levelToLoad) +
            ", shown as " + std::to_string(stored.levelToLoadDisplayed) +
            ") is behind the save file's; going on from level " + std::to_string(saved->levelToLoad) +
            ", shown as " + std::to_string(saved->levelToLoadDisplayed));
        stored = *saved;
        Engine::Preferences::SetInt(LevelToLoadKey, stored.levelToLoad);
        Engine::Preferences::SetInt(LevelToLoadDisplayedKey, stored.levelToLoadDisplayed);
        Engine::Preferences::Flush();
    }
    _storedDisplayed = stored.levelToLoadDisplayed;
    return stored.levelToLoad;
}

void GameSceneController::OnStartLevelChosen(bool forced) {
    // A level asked for on the command line reads as that level, not as the stored progress
    // (which would show "Level 1" over the ninth level on a fresh install).
    if (DebugStartLevel()) {
        _levelToLoadDisplayed = LevelToLoad();
    } else if (forced) {
        _levelToLoadDisplayed = Engine::Preferences::GetInt(LevelToLoadDisplayedKey, 1);
    } else {
        _levelToLoadDisplayed = _storedDisplayed;
    }
    _progress = {LevelToLoad(), _levelToLoadDisplayed};
    _won = false;
    _startChosen = true;
}

double GameSceneController::LevelSeconds() const {
    return Engine::Time::GameTime() - _levelStartTime;
}

std::int32_t GameSceneController::FinishedLevelCount() const {
    const std::int32_t levelsInBuild = SceneCountInBuild() - 1;
    return std::clamp(_progress.levelToLoadDisplayed - 1, 0, std::max(levelsInBuild, 0));
}

void GameSceneController::ReplayLevel(std::int32_t number) {
    if (number < 1 || number > FinishedLevelCount()) {
        Engine::Log::Error("GameSceneController: level " + std::to_string(number) +
                           " is not a finished level (1 to " + std::to_string(FinishedLevelCount()) +
                           "); nothing is replayed");
        return;
    }
    _replaying = true;
    _levelToLoadDisplayed = number;
    LoadLevel(number);
}

void GameSceneController::RecordWin() {
    if (_replaying)
        return;  // a replay's win leaves the progress where it was
    if (_won)
        return;  // a second win of the same level (a replay) goes to the same place
    _progress = {FollowingLevel(), _levelToLoadDisplayed + 1};
    _won = true;
    _progressChanged = true;
}

void GameSceneController::MirrorProgress() {
    Engine::Preferences::SetInt(LevelToLoadKey, _progress.levelToLoad);
    Engine::Preferences::SetInt(LevelToLoadDisplayedKey, _progress.levelToLoadDisplayed);
    if (!Engine::Preferences::Flush()) {
        CoreTemplate::Scripts::SaveFaults::Report(
            "The level progress", Engine::StorageError("the preferences file could not be written"));
    }
}

void GameSceneController::WriteWithWallet(Engine::SaveWriter& writer) const {
    if (_progressChanged)
        writer.Write(LevelProgress::key, _progress);
}

std::int32_t GameSceneController::ChooseNextLevel() {
    if (_replaying) {
        // The detour ends: back to the level the player left for it, which no win has decided yet.
        _replaying = false;
        _levelToLoadDisplayed = _progress.levelToLoadDisplayed;
        _won = false;
        return _progress.levelToLoad;
    }
    if (!_won) {
        // Skipping a level that was not won (a debug control) advances as a win would, without
        // coins: the progress is saved on its own.
        RecordWin();
        try {
            Engine::SaveFile::Save(LevelProgress::key, _progress);
            CoreTemplate::Scripts::SaveFaults::Succeeded();
        } catch (const std::exception& error) {
            CoreTemplate::Scripts::SaveFaults::Report("The level progress", error);
        }
        MirrorProgress();
    }
    _levelToLoadDisplayed = _progress.levelToLoadDisplayed;
    _won = false;
    return _progress.levelToLoad;
}

void GameSceneController::OnSceneLoaded() {
    _levelStartTime = Engine::Time::GameTime();
    for (const Engine::Ref<ISceneLoadEvent>& listener : _sceneLoadEventsListeners) {
        if (ISceneLoadEvent* live = listener.Get())
            live->OnSceneLoad();
    }
    // Asked on every load: asking is what records that the waiting time has passed.
    auto& ads = CoreTemplate::Scripts::ServiceLocator::GetService<Game::Services::AdsService>();
    if (ads.CanShowInterstitial() && !_isFirstTimeLoad)
        ads.ShowInterstitial();
    _isFirstTimeLoad = false;
}

void GameSceneController::OnSceneUnload() {
    for (const Engine::Ref<ISceneLoadEvent>& listener : _sceneLoadEventsListeners) {
        if (ISceneLoadEvent* live = listener.Get())
            live->OnSceneUnLoad();
    }
}

}  // namespace Game::Flow

BOLTFALL_REGISTER_COMPONENT(Game::Flow::GameSceneController)
