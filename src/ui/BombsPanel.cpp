#include "ui/BombsPanel.h"

#include <string>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::UI {

using CoreTemplate::Scripts::PerksEventBus;
using CoreTemplate::Scripts::PerksEventType;

void BombsPanel::Describe(Engine::FieldList<BombsPanel>& fields) {
    fields.Field("bombsText", &BombsPanel::bombsText);
}

std::int32_t BombsPanel::Held() {
    return CoreTemplate::Scripts::ServiceLocator::GetService<CoreTemplate::Scripts::PerksSaveManager>()
        .PerksSaveData()
        .Bombs();
}

void BombsPanel::Start() {
    PerksEventBus::Subscribe(PerksEventType::ChangeBomb, this, &BombsPanel::RedrawBombs);
    Show(Held());
}

void BombsPanel::OnEnable() {
    // The inventory is read from the first start on: an enable before it may precede the services.
    _countingUp = false;  // a count-up stopped by hiding is not resumed
    if (HasStarted())
        Show(Held());
}

void BombsPanel::OnDestroy() {
    PerksEventBus::Unsubscribe(PerksEventType::ChangeBomb, this, &BombsPanel::RedrawBombs);
}

void BombsPanel::RedrawBombs() {
    const std::int32_t held = Held();
    if (held <= _shown || _shown < 0 || !Owner().ActiveInHierarchy()) {
        Show(held);
        return;
    }
    if (!_countingUp) {
        _countingUp = true;
        StartRoutine(CountUp());
    }
}

void BombsPanel::Show(std::int32_t count) {
    _shown = count;
    if (Engine::RichTextLabel* label = bombsText.Get())
        label->SetText(std::to_string(count));
}

Engine::Routine BombsPanel::CountUp() {
    // Reads the count at every step, so a second purchase during the count-up carries it further.
    while (_countingUp && _shown < Held()) {
        co_await Engine::WaitForSeconds{CountUpStepSeconds};
        if (!_countingUp)
            co_return;
        Show(_shown < Held() ? _shown + 1 : Held());
    }
    _countingUp = false;
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::BombsPanel)
