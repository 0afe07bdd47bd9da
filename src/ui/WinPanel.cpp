#include "ui/WinPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/SceneController.h"
#include "game/progress/LevelStars.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void WinPanel::Describe(Engine::FieldList<WinPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("nextBtn", &WinPanel::nextBtn)
        .Field("replayBtn", &WinPanel::replayBtn)
        .Field("stars", &WinPanel::stars)
        .Field("reward", &WinPanel::reward);
}

void WinPanel::Open() {
    Panel::Open();
    // A level without its star keeper shows the full three, as the screen always did.
    const auto* keeper = GetWorld().FindFirst<Game::Progress::LevelStars>(Engine::Include::Inactive);
    ShowStars(keeper && keeper->EarnedStars() > 0 ? keeper->EarnedStars()
                                                  : Game::Progress::LevelStars::MaxStars);
    if (Engine::SceneObject* coins = reward.Get()) {
        const auto* loader =
            dynamic_cast<const Game::Flow::GameSceneController*>(Game::Flow::SceneController::Existing());
        coins->SetActive(!(loader && loader->Replaying()));
    }
}

void WinPanel::ShowStars(std::int32_t earned) {
    _shownStars = earned;
    Engine::Transform* row = stars.Get();
    if (!row)
        return;
    for (std::size_t i = 0; i < row->ChildCount(); ++i) {
        if (auto* image = row->GetChild(i).Owner().GetComponent<Engine::Image>())
            image->SetColor(static_cast<std::int32_t>(i) < earned ? EarnedStarColor : MissedStarColor);
    }
}

void WinPanel::Start() {
    if (Engine::Button* button = replayBtn.Get())
        button->OnClick.Add(this, &WinPanel::OnReplay);
    if (Engine::Button* button = nextBtn.Get())
        button->OnClick.Add(this, &WinPanel::OnNext);
}

void WinPanel::OnReplay() {
    Close();
    ReloadLevel(*this, "WinPanel");
}

void WinPanel::OnNext() {
    Close();
    LoadNextLevel(*this, "WinPanel");
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::WinPanel)
