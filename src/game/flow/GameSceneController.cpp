#include "game/flow/GameSceneController.h"

#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/storage/Preferences.h"
#include "services/AdsService.h"

namespace Game::Flow {

void GameSceneController::Describe(Engine::FieldList<GameSceneController>& fields) {
    SceneController::Describe(fields);
}

void GameSceneController::Start() {
    _sceneLoadEventsListeners.clear();
    for (ISceneLoadEvent* listener : GetWorld().FindAll<ISceneLoadEvent>(Engine::Include::Inactive))
        _sceneLoadEventsListeners.emplace_back(listener);
    _nextLevelDisplayed = Engine::Preferences::GetInt(LevelToLoadDisplayedKey, 1);
    // A level asked for on the command line reads as that level, not as the stored progress
    // (which would show "Level 1" over the ninth level on a fresh install).
    if (DebugStartLevel())
        _nextLevelDisplayed = LevelToLoad();
    _levelToLoadDisplayed = _nextLevelDisplayed;
}

void GameSceneController::OnSceneLoading() {
    _levelToLoadDisplayed = _nextLevelDisplayed;
}

void GameSceneController::OnSceneLoaded() {
    for (const Engine::Ref<ISceneLoadEvent>& listener : _sceneLoadEventsListeners) {
        if (ISceneLoadEvent* live = listener.Get())
            live->OnSceneLoad();
    }
    // Asked on every load: asking is what records that the waiting time has passed.
    auto& ads = CoreTemplate::Scripts::ServiceLocator::GetService<Game::Services::AdsService>();
    if (ads.CanShowInterstitial() && !_isFirstTimeLoad)
        ads.ShowInterstitial();
    _isFirstTimeLoad = false;
    _nextLevelDisplayed = _levelToLoadDisplayed + 1;
    Engine::Preferences::SetInt(LevelToLoadDisplayedKey, _nextLevelDisplayed);
}

void GameSceneController::OnSceneUnload() {
    for (const Engine::Ref<ISceneLoadEvent>& listener : _sceneLoadEventsListeners) {
        if (ISceneLoadEvent* live = listener.Get())
            live->OnSceneUnLoad();
    }
}

}  // namespace Game::Flow

BOLTFALL_REGISTER_COMPONENT(Game::Flow::GameSceneController)
