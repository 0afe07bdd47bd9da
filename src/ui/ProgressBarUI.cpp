#include "ui/ProgressBarUI.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void ProgressBarUI::Describe(Engine::FieldList<ProgressBarUI>& fields) {
    fields.Field("maskRectTransform", &ProgressBarUI::maskRectTransform);
}

void ProgressBarUI::Awake() {
    if (Engine::UiRect* mask = maskRectTransform.Get()) {
        _barWidth = mask->Size().x;
    } else {
        Engine::Log::Error("ProgressBarUI '" + Owner().Path() + "' has no maskRectTransform to measure");
    }
}

void ProgressBarUI::SetProgress(float progress) {
    if (Engine::UiRect* mask = maskRectTransform.Get()) {
        mask->SetSizeWithCurrentAnchors(Engine::UiAxis::Horizontal, _barWidth * progress);
    } else {
        Engine::Log::Error("ProgressBarUI '" + Owner().Path() + "' has no maskRectTransform to size");
    }
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::ProgressBarUI)
