#include "ui/SettingsPanel.h"

#include "core/events/GameEvents.h"
#include "core/saves/Prefs.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Preferences.h"
#include "game/quality/GraphicsQualityManager.h"

namespace Game::UI {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::Prefs;

void SettingsPanel::Describe(Engine::FieldList<SettingsPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("sound", &SettingsPanel::sound)
        .Field("music", &SettingsPanel::music)
        .Field("vibration", &SettingsPanel::vibration)
        .Field("quality", &SettingsPanel::quality)
        .Field("version", &SettingsPanel::version)
        .Field("confirmButton", &SettingsPanel::confirmButton);
}

void SettingsPanel::Start() {
    // Subscribed in Start rather than OnEnable because OnDisable does not remove it: added at
    // every enabling, the handler would be subscribed again at each reopening.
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
    for (std::size_t level = 0; level < quality.size(); ++level) {
        if (Engine::Toggle* toggle = quality[level].Get()) {
            toggle->OnValueChanged.Add(Engine::Delegate<bool>(
                this, [this, level](bool on) { OnQualityChanged(level, on); }, level + 1));
        }
    }

    GameStateEventBus::Publish(GameStateEventType::Settings, GameStateEventType::Settings);

    // The listeners are already in place: a switch whose shown state changes here stores the same
    // value again (with its change event); one that already shows it fires nothing.
    if (Engine::Toggle* toggle = sound.Get())
        toggle->SetIsOn(Prefs::GetSoundVolume() > 0.0f);
    if (Engine::Toggle* toggle = music.Get())
        toggle->SetIsOn(Prefs::GetMusicVolume() > 0.0f);
    if (Engine::Toggle* toggle = vibration.Get())
        toggle->SetIsOn(Prefs::IsVibrationOn());
    ShowQuality(Engine::QualitySettings::Level());
    if (Engine::RichTextLabel* label = version.Get())
        label->SetText(VersionPrefix + Engine::Application::Version());
}

void SettingsPanel::ShowQuality(std::int32_t level) {
    const bool forced = Engine::QualitySettings::Forced();
    for (std::size_t i = 0; i < quality.size(); ++i) {
        if (Engine::Toggle* toggle = quality[i].Get()) {
            toggle->SetIsOnWithoutNotify(static_cast<std::int32_t>(i) == level);
            toggle->SetInteractable(!forced);
        }
    }
}

void SettingsPanel::OnDisable() {
    Panel::OnDisable();
    for (Engine::Toggle* toggle : {sound.Get(), music.Get(), vibration.Get()}) {
        if (toggle)
            toggle->OnValueChanged.RemoveOwner(this);
    }
    for (const Engine::Ref<Engine::Toggle>& ref : quality) {
        if (Engine::Toggle* toggle = ref.Get())
            toggle->OnValueChanged.RemoveOwner(this);
    }
}

bool SettingsPanel::GoBack() {
    OnConfirm();
    return true;
}

void SettingsPanel::OnConfirm() {
    // Published before Close, so the OnClose listeners that Close runs come after the state change
    // has been announced.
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

void SettingsPanel::OnQualityChanged(std::size_t level, bool on) {
    if (!on) {
        // The level in use was tapped again: it stays the choice.
        ShowQuality(Engine::QualitySettings::Level());
        return;
    }
    Engine::QualitySettings::SetQualityLevel(static_cast<std::int32_t>(level));
    Engine::Preferences::SetInt(Game::Quality::GraphicsQualityManager::TestDoneKey, 1);
    ShowQuality(Engine::QualitySettings::Level());
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::SettingsPanel)
