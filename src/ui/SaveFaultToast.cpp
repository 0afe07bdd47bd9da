#include "ui/SaveFaultToast.h"

#include "core/saves/SaveFaults.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

void SaveFaultToast::Describe(Engine::FieldList<SaveFaultToast>& fields) {
    fields.Field("panel", &SaveFaultToast::panel)
        .Field("label", &SaveFaultToast::label)
        .Field("showSeconds", &SaveFaultToast::showSeconds);
}

void SaveFaultToast::Start() {
    if (Engine::SceneObject* shown = panel.Get())
        shown->SetActive(false);
}

void SaveFaultToast::Update() {
    if (std::optional<CoreTemplate::Scripts::SaveFaultNotice> notice =
            CoreTemplate::Scripts::SaveFaults::TakeNotice()) {
        if (Engine::RichTextLabel* text = label.Get())
            text->SetText(notice->text);
        if (Engine::SceneObject* shown = panel.Get())
            shown->SetActive(true);
        Engine::Log::Info("Shown to the player: " + notice->text);
        _secondsLeft = showSeconds;
        return;
    }
    if (_secondsLeft <= 0.0f)
        return;
    // Real time: a paused game (time scale 0) must not keep the notice up for good.
    _secondsLeft -= Engine::Time::UnscaledDeltaTime();
    if (_secondsLeft <= 0.0f) {
        if (Engine::SceneObject* shown = panel.Get())
            shown->SetActive(false);
    }
}

bool SaveFaultToast::IsShown() const {
    const Engine::SceneObject* shown = panel.Get();
    return shown && shown->ActiveSelf();
}

std::string SaveFaultToast::ShownText() const {
    const Engine::RichTextLabel* text = label.Get();
    return IsShown() && text ? text->Text() : std::string();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::SaveFaultToast)
