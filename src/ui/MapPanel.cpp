#include "ui/MapPanel.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/storage/SaveFile.h"
#include "game/flow/GameSceneController.h"
#include "game/progress/LevelStars.h"
#include "ui/DisplayedLevel.h"
#include "ui/MainMenuPanel.h"
#include "ui/PanelManager.h"
#include "ui/TutorialHandPanel.h"

namespace Game::UI {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::SceneLoadData;
using CoreTemplate::Scripts::SceneLoadEventBus;
using CoreTemplate::Scripts::SceneLoadEventType;

namespace {
// The game's loader, when one runs (a level started alone has none, and no finished levels).
Game::Flow::GameSceneController* GameLoader() {
    return dynamic_cast<Game::Flow::GameSceneController*>(Game::Flow::SceneController::Existing());
}
}  // namespace

void MapPanel::Describe(Engine::FieldList<MapPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("playLevelButton", &MapPanel::playLevelButton)
        .Field("playLevelText", &MapPanel::playLevelText)
        .Field("mapLevelTemplate", &MapPanel::mapLevelTemplate)
        .Field("levelsListRect", &MapPanel::levelsListRect)
        .Field("finishedLevels", &MapPanel::finishedLevels);
}

void MapPanel::Start() {
    SceneLoadEventBus::Subscribe(SceneLoadEventType::Load, this, &MapPanel::OnLevelLoaded);
    const std::int32_t displayed = DisplayedLevel();
    if (Engine::RichTextLabel* label = playLevelText.Get())
        label->SetText(PlayLevelPrefix + std::to_string(displayed));
    if (Engine::Button* button = playLevelButton.Get())
        button->OnClick.Add(this, &MapPanel::OnPlayClicked);

    Engine::UiRect* list = levelsListRect.Get();
    MapLevelIndicator* original = mapLevelTemplate.Get();
    if (!list || !original) {
        Engine::Log::Error("MapPanel '" + Owner().Path() +
                           "' needs a levelsListRect and a mapLevelTemplate with a MapLevelIndicator");
        return;
    }
    list->SetAnchorMin({0.0f, 0.0f});
    list->SetAnchorMax({1.0f, 1.0f});
    list->SetAnchoredPosition({0.0f, 0.0f});
    list->SetSizeDelta({0.0f, 0.0f});

    for (std::int32_t i = 0; i < LevelsCountMax; ++i) {
        Engine::SceneObject& copy = Engine::Instantiate(original->Owner(), &list->GetTransform());
        // The template is kept out of sight; its copies are shown.
        copy.SetActive(true);
        MapLevelIndicator* marker = copy.GetComponent<MapLevelIndicator>();
        Engine::UiRect* rect = marker ? marker->Rect() : nullptr;
        if (!rect) {
            Engine::Log::Error("MapPanel '" + Owner().Path() +
                               "': the marker template needs a MapLevelIndicator and a UiRect");
            return;
        }
        rect->SetAnchoredPosition({0.0f, YOffset + static_cast<float>(i) * Spacing});
        // Each new marker goes beneath the ones made before it.
        rect->SetAsFirstSibling();
        if (i == 0) {
            marker->SetLevelNumber(displayed);
            // The level about to be played shows the best stars it was won with before.
            if (const auto* keeper =
                    GetWorld().FindFirst<Game::Progress::LevelStars>(Engine::Include::Inactive))
                marker->SetStars(keeper->BestStars(LevelToLoad()));
        }
        marker->SetLock(i != 0);
    }
    if (Engine::Button* button = playLevelButton.Get()) {
        if (auto* rect = button->Owner().GetComponent<Engine::UiRect>())
            rect->SetAsLastSibling();
    }
    ShowFinishedLevels();
}

void MapPanel::OnDestroy() {
    SceneLoadEventBus::Unsubscribe(SceneLoadEventType::Load, this, &MapPanel::OnLevelLoaded);
}

void MapPanel::ShowFinishedLevels() {
    FinishedLevelsList* list = finishedLevels.Get();
    if (!list)
        return;
    const Game::Flow::GameSceneController* loader = GameLoader();
    const std::int32_t count = loader ? loader->FinishedLevelCount() : 0;
    const auto* keeper = GetWorld().FindFirst<Game::Progress::LevelStars>(Engine::Include::Inactive);
    std::vector<std::int32_t> stars;
    stars.reserve(static_cast<std::size_t>(count));
    for (std::int32_t number = 1; number <= count; ++number)
        stars.push_back(keeper ? keeper->BestStars(number) : 0);
    if (count > 0) {
        bool stored = false;
        try {
            stored = Engine::SaveFile::HasKey(Game::Progress::LevelStars::SaveKey);
        } catch (const std::exception&) {
            // An unreadable save file was reported where it was read.
        }
        // A save from before stars were kept: the levels are listed all the same.
        if (!stored)
            Engine::Log::Warning(std::string("MapPanel: the save file holds no \"") +
                                 Game::Progress::LevelStars::SaveKey + "\"; the " + std::to_string(count) +
                                 " finished levels are listed without stars");
    }
    list->Show(std::move(stars));
    list->OnLevelChosen.Add(this, &MapPanel::OnFinishedLevelChosen);
}

void MapPanel::OnFinishedLevelChosen(std::int32_t number) {
    Game::Flow::GameSceneController* loader = GameLoader();
    if (!loader)
        return;
    // Closed first, as every button that starts a load does: the loading panel covers the rest.
    Close();
    loader->ReplayLevel(number);
}

void MapPanel::OnLevelLoaded(SceneLoadData data) {
    const Game::Flow::GameSceneController* loader = GameLoader();
    if (!loader || !loader->Replaying() || !Owner().ActiveInHierarchy())
        return;
    IsDefaultLevel = data.ScenarioType == CoreTemplate::Scripts::ScenarioType::Default;
    OnPlayClicked();
}

void MapPanel::OnPlayClicked() {
    Close();
    PanelManager& panels = CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>();
    if (MainMenuPanel* menu = panels.GetPanel<MainMenuPanel>())
        menu->Close();
    if (LevelToLoad() == 1)
        panels.Open<TutorialHandPanel>(false);
    const GameStateEventType state =
        IsDefaultLevel ? GameStateEventType::GameplayDefault : GameStateEventType::GameplaySpecial;
    // Published last: subscribers open the gameplay panel, and by then the map and the menu have
    // been told to close.
    GameStateEventBus::Publish(state, state);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::MapPanel)
