#include "ui/SettingsPanel.h"

#include "core/events/GameEvents.h"
#include "core/saves/Prefs.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::Prefs;

void SettingsPanel::Describe(Engine::FieldList<SettingsPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("sound", &SettingsPanel::sound)
        .Field("music", &SettingsPanel::music)
        .Field("vibration", &SettingsPanel::vibration)
        .Field("version", &SettingsPanel::version)
        .Field("confirmButton", &SettingsPanel::confirmButton);
}

void SettingsPanel::Start() {
    if (Engine::Button* button = confirmButton.Get())
        button->OnClick.Add(this, &SettingsPanel::OnConfirm);
}

void SettingsPanel::OnEnable() {
    Panel::OnEnable();
    if (Engine::Toggle* toggle = sound.Get())
        toggle->OnValueChanged.Add(this, &SettingsPanel::OnSoundChanged);
    if (Engine::Toggle* toggle = music.Get())
        toggle->OnValueChanged.Add(this, &SettingsPanel::OnMusicChanged);
    if (Engine::Toggle* toggle = vibration.Get())
        toggle->OnValueChanged.Add(this, &SettingsPanel::OnVibrationChanged);

    GameStateEventBus::Publish(GameStateEventType::Settings, GameStateEventType::Settings);

    // The listeners are already in place: a switch whose shown state changes here stores the same
    // value again (with its change event); one that already shows it fires nothing.
    if (Engine::Toggle* toggle = sound.Get())
        toggle->SetIsOn(Prefs::GetSoundVolume() > 0.0f);
    if (Engine::Toggle* toggle = music.Get())
        toggle->SetIsOn(Prefs::GetMusicVolume() > 0.0f);
    if (Engine::Toggle* toggle = vibration.Get())
        toggle->SetIsOn(Prefs::IsVibrationOn());
    if (Engine::RichTextLabel* label = version.Get())
        label->SetText(VersionPrefix + Engine::Application::Version());
}

void SettingsPanel::OnDisable() {
    Panel::OnDisable();
    for (Engine::Toggle* toggle : {sound.Get(), music.Get(), vibration.Get()}) {
        if (toggle)
            toggle->OnValueChanged.RemoveOwner(this);
    }
}

bool SettingsPanel::GoBack() {
    OnConfirm();
    return true;
}

void SettingsPanel::OnConfirm() {
    GameStateEventBus::Publish(GameStateEventType::Previous, GameStateEventType::Previous);
    Close();
}

void SettingsPanel::OnSoundChanged(bool on) {
    Prefs::SetSoundVolume(on ? 1.0f : 0.0f);
}

void SettingsPanel::OnMusicChanged(bool on) {
    Prefs::SetMusicVolume(on ? 1.0f : 0.0f);
}

void SettingsPanel::OnVibrationChanged(bool on) {
    Prefs::SetVibration(on);
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::SettingsPanel)
