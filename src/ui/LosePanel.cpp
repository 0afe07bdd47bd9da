#include "ui/LosePanel.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/UiRect.h"
#include "game/flow/GameSceneController.h"
#include "game/flow/SceneController.h"
#include "ui/DisplayedLevel.h"

namespace Game::UI {

void LosePanel::Describe(Engine::FieldList<LosePanel>& fields) {
    Panel::Describe(fields);
    fields.Field("replayBtn", &LosePanel::replayBtn)
        .Field("mapBtn", &LosePanel::mapBtn)
        .Field("mapButtonRise", &LosePanel::mapButtonRise);
}

void LosePanel::Start() {
    if (Engine::Button* button = replayBtn.Get())
        button->OnClick.Add(this, &LosePanel::OnReplay);
    if (Engine::Button* button = mapBtn.Get())
        button->OnClick.Add(this, &LosePanel::OnMap);
}

void LosePanel::Open() {
    const auto* loader =
        dynamic_cast<const Game::Flow::GameSceneController*>(Game::Flow::SceneController::Existing());
    const bool replaying = loader && loader->Replaying();
    if (Engine::Button* map = mapBtn.Get())
        map->Owner().SetActive(replaying);
    if (Engine::Button* retry = replayBtn.Get(); retry && mapBtn.Get()) {
        if (auto* rect = retry->Owner().GetComponent<Engine::UiRect>()) {
            if (!_retryPosition)
                _retryPosition = rect->AnchoredPosition();
            rect->SetAnchoredPosition(*_retryPosition + glm::vec2(0.0f, replaying ? mapButtonRise : 0.0f));
        }
    }
    Panel::Open();
}

void LosePanel::OnReplay() {
    // OnClose listeners run inside this call, so they are done before the reload is asked for.
    Close();
    ReloadLevel(*this, "LosePanel");
}

void LosePanel::OnMap() {
    Close();
    LoadNextLevel(*this, "LosePanel");
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::LosePanel)
