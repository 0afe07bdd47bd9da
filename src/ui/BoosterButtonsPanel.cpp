#include "ui/BoosterButtonsPanel.h"

#include <string>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/boosters/BoosterController.h"
#include "game/effects/HintHighlight.h"
#include "game/solver/HintSolver.h"
#include "game/structures/Connector.h"
#include "ui/PanelManager.h"
#include "ui/TutorialHandPanel.h"

namespace Game::UI {

using CoreTemplate::Scripts::PerksEventBus;
using CoreTemplate::Scripts::PerksEventType;
using CoreTemplate::Scripts::PerksSaveData;
using CoreTemplate::Scripts::PerksSaveManager;
using CoreTemplate::Scripts::ServiceLocator;
using Game::Boosters::BoosterController;

namespace {

// Asks the service locator at every call instead of keeping a reference, so the service must be
// registered before the panel is enabled.
PerksSaveData& Inventory() {
    return ServiceLocator::GetService<PerksSaveManager>().PerksSaveData();
}

// A missing button or a button without a label is skipped, so the panel also works with only part
// of its references set.
void Redraw(const Engine::Ref<BoosterButton>& button, std::int32_t count) {
    if (BoosterButton* live = button.Get()) {
        if (Engine::RichTextLabel* label = live->CountText())
            label->SetText(std::to_string(count));
    }
}

}  // namespace

void BoosterButtonsPanel::Describe(Engine::FieldList<BoosterButtonsPanel>& fields) {
    // The base panel's fields are described too; without this call they would be missing from the
    // list.
    Panel::Describe(fields);
    fields.Field("bombBooster", &BoosterButtonsPanel::bombBooster)
        .Field("hintBooster", &BoosterButtonsPanel::hintBooster)
        .Field("boosterMessagePanel", &BoosterButtonsPanel::boosterMessagePanel)
        .Field("boosterRewardPanel", &BoosterButtonsPanel::boosterRewardPanel);
}

void BoosterButtonsPanel::OnEnable() {
    if (BoosterButton* bomb = bombBooster.Get(); bomb && bomb->ButtonComp())
        bomb->ButtonComp()->OnClick.Add(this, &BoosterButtonsPanel::OnBombBoosterClicked);
    if (BoosterButton* hint = hintBooster.Get(); hint && hint->ButtonComp())
        hint->ButtonComp()->OnClick.Add(this, &BoosterButtonsPanel::OnHintBoosterClicked);
    PerksEventBus::Subscribe(PerksEventType::ChangeBomb, this, &BoosterButtonsPanel::RedrawBombBooster);
    PerksEventBus::Subscribe(PerksEventType::ChangeHint, this, &BoosterButtonsPanel::RedrawHintBooster);
    RedrawBombBooster();
    RedrawHintBooster();
    // The solver follows the level from the start of play, so the first hint is thought out early.
    // A copy of the level (the solver's own) thinks nothing out itself.
    if (!GetWorld().IsIsolated())
        Game::Solver::HintSolver::I();
}

// Mirrors OnEnable: a listener added there and not removed here would be added a second time at
// the next enabling.
void BoosterButtonsPanel::OnDisable() {
    if (BoosterButton* bomb = bombBooster.Get(); bomb && bomb->ButtonComp())
        bomb->ButtonComp()->OnClick.Remove(this, &BoosterButtonsPanel::OnBombBoosterClicked);
    if (BoosterButton* hint = hintBooster.Get(); hint && hint->ButtonComp())
        hint->ButtonComp()->OnClick.Remove(this, &BoosterButtonsPanel::OnHintBoosterClicked);
    PerksEventBus::Unsubscribe(PerksEventType::ChangeBomb, this, &BoosterButtonsPanel::RedrawBombBooster);
    PerksEventBus::Unsubscribe(PerksEventType::ChangeHint, this, &BoosterButtonsPanel::RedrawHintBooster);
}

void BoosterButtonsPanel::RedrawBombBooster() {
    Redraw(bombBooster, Inventory().Bombs());
}

void BoosterButtonsPanel::RedrawHintBooster() {
    Redraw(hintBooster, Inventory().Hint());
}

void BoosterButtonsPanel::OnBombBoosterClicked() {
    BoosterController& booster = BoosterController::I();
    // The stock is checked before the aiming state, so without bombs a tap leads to the offer and
    // never starts aiming.
    if (Inventory().Bombs() < 1) {
        Engine::Log::Info("show reward to get more bombs");
        if (BoosterRewardPanel* reward = boosterRewardPanel.Get()) {
            reward->Open();
            // At most one subscription, however often the empty button is tapped while the offer
            // is up: one earned advertisement pays once.
            reward->OnRewarded.RemoveAll({this, &BoosterButtonsPanel::OnRewarded});
            reward->OnRewarded.Add(this, &BoosterButtonsPanel::OnRewarded);
        }
    } else if (booster.IsBombAiming()) {
        Engine::Log::Info("cancel aiming");
        if (BoostersMessagePanel* message = boosterMessagePanel.Get())
            message->Close();
        booster.CancelBombAiming();
    } else {
        Engine::Log::Info("start aiming");
        if (BoostersMessagePanel* message = boosterMessagePanel.Get()) {
            message->Open();
            message->SetText(std::string(_bombBoosterMessage));
        }
        // The callback may run after the panel is gone, so it holds a reference and checks it
        // instead of capturing a plain pointer.
        booster.StartBombAiming([panel = Engine::Ref<BoosterButtonsPanel>(this)] {
            if (BoosterButtonsPanel* live = panel.Get())
                live->OnBombThrown();
        });
    }
}

void BoosterButtonsPanel::OnBombThrown() {
    Engine::Log::Info("Throw bomb");
    if (BoostersMessagePanel* message = boosterMessagePanel.Get())
        message->Close();
    // The event goes out before the count is lowered: with 3 bombs it is published at a stock of
    // 3, which then becomes 2.
    PerksEventBus::Publish(PerksEventType::UseBomb);
    Inventory().AdjustBombsCount(-1);
    // One tap of the bomb button buys one throw.
    BoosterController::I().CancelBombAiming();
}

// Success only decides whether bombs are added; the panel is closed and its listeners are removed
// either way, and the next tap without bombs subscribes again.
void BoosterButtonsPanel::OnRewarded(bool success) {
    if (success)
        Inventory().AdjustBombsCount(RewardBombs);
    if (BoosterRewardPanel* reward = boosterRewardPanel.Get()) {
        // No listener comes from the scene file, so every listener was added at run time.
        reward->OnRewarded.Clear();
        reward->Close();
    }
}

void BoosterButtonsPanel::OnHintBoosterClicked() {
    PerksSaveData& inventory = Inventory();
    if (inventory.Hint() < 1) {
        // With no hint in stock a tap adds one and uses none.
        inventory.AdjustHintsCount(+1);
        return;
    }
    if (_hintPending)
        return;
    _hintPending = true;
    Game::Solver::HintSolver::I().RequestHint(
        [panel = Engine::Ref<BoosterButtonsPanel>(this)](Game::Structures::Connector* connector) {
            if (BoosterButtonsPanel* live = panel.Get())
                live->OnHintAnswered(connector);
        });
}

void BoosterButtonsPanel::OnHintAnswered(Game::Structures::Connector* connector) {
    _hintPending = false;
    if (!connector || !connector->IsConnected()) {
        // Nothing is shown, so nothing is spent.
        if (BoostersMessagePanel* message = boosterMessagePanel.Get()) {
            message->Open();
            message->SetText(std::string(NoWinMessage));
            StopRoutine(_messageClose);
            // A hidden HUD (the level is over) has no message to take down later.
            if (Owner().ActiveInHierarchy())
                _messageClose = StartRoutine(CloseMessageLater());
        }
        return;
    }
    Game::Effects::HintHighlight::I().Show(*connector);
    auto& panels = ServiceLocator::GetService<PanelManager>();
    if (TutorialHandPanel* hand = panels.GetPanel<TutorialHandPanel>())
        hand->PointAtHint();
    PerksEventBus::Publish(PerksEventType::UseHint);
    Inventory().AdjustHintsCount(-1);
}

Engine::Routine BoosterButtonsPanel::CloseMessageLater() {
    co_await Engine::WaitForSeconds{NoWinMessageSeconds};
    if (BoostersMessagePanel* message = boosterMessagePanel.Get())
        message->Close();
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::BoosterButtonsPanel)
