#pragma once

#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "ui/BoosterButton.h"
#include "ui/BoosterRewardPanel.h"
#include "ui/BoostersMessagePanel.h"
#include "ui/Panel.h"

namespace Game::Structures {
class Connector;
}

namespace Game::UI {

/// The two booster buttons of the HUD with the counts the player holds. The bomb button starts
/// bomb aiming (with the aiming message shown), cancels it when tapped again, and offers a rewarded
/// advertisement worth RewardBombs bombs when no bomb is left; each thrown bomb takes one from the
/// inventory. The hint button, with a hint held, asks the hint solver for a move that keeps the
/// level winnable (the answer may take a few frames; further taps meanwhile do nothing): a move
/// found is shown (its ring pulses, the tutorial hand points at it or an arrow tells which way to
/// orbit), UseHint is published and the hint is spent; with no winning move left the message
/// NoWinMessage shows for NoWinMessageSeconds and the hint is kept. With no hint held a tap adds one.
///
/// The aiming state is the bomb booster's; this panel reads it at each tap. The panel's own enable
/// handler replaces the base one (no close-outside wiring) and its listeners come and go with it,
/// so one tap runs one handler however often the panel has been shown.
class BoosterButtonsPanel : public Panel {
public:
    /// The message shown while a bomb is being aimed.
    static constexpr std::string_view _bombBoosterMessage = "Tap to throw bomb";
    /// Bombs an earned rewarded advertisement adds.
    static constexpr std::int32_t RewardBombs = 3;
    /// What the hint button says when no move wins any more.
    static constexpr std::string_view NoWinMessage = "Restart to try again";
    /// Game seconds that message stays up.
    static constexpr float NoWinMessageSeconds = 2.5f;

    /// The bomb button's tap: offers the reward, cancels aiming or starts it.
    void OnBombBoosterClicked();
    /// The hint button's tap: spends a hint, or adds one when none is held.
    void OnHintBoosterClicked();
    /// The bomb label shows the bomb count.
    void RedrawBombBooster();
    /// The hint label shows the hint count.
    void RedrawHintBooster();
    /// The bomb button (nullptr when left out).
    BoosterButton* BombBooster() const { return bombBooster.Get(); }
    /// The pop-up that offers the rewarded advertisement (nullptr when left out).
    BoosterRewardPanel* RewardPanel() const { return boosterRewardPanel.Get(); }
    /// The hint button (nullptr when left out).
    BoosterButton* HintBooster() const { return hintBooster.Get(); }
    /// The pop-up that shows booster messages (nullptr when left out).
    BoostersMessagePanel* MessagePanel() const { return boosterMessagePanel.Get(); }
    /// Whether a hint has been asked for and not answered yet.
    bool HintPending() const { return _hintPending; }

    static void Describe(Engine::FieldList<BoosterButtonsPanel>& fields);

protected:
    /// Listens to the two buttons and to the count changes, then redraws both counts.
    void OnEnable() override;
    /// Stops listening to the buttons and the count changes.
    void OnDisable() override;

private:
    // Run by the bomb booster right after it has thrown a bomb.
    void OnBombThrown();
    // The outcome of one rewarded advertisement request.
    void OnRewarded(bool success);
    // The hint solver's answer: the connector to show, or nullptr when no move wins.
    void OnHintAnswered(Game::Structures::Connector* connector);
    Engine::Routine CloseMessageLater();

    /// The bomb button.
    Engine::Ref<BoosterButton> bombBooster;
    /// The hint button.
    Engine::Ref<BoosterButton> hintBooster;
    /// The pop-up that shows the aiming message.
    Engine::Ref<BoostersMessagePanel> boosterMessagePanel;
    /// The pop-up that offers the rewarded advertisement.
    Engine::Ref<BoosterRewardPanel> boosterRewardPanel;
    bool _hintPending = false;
    Engine::RoutineHandle _messageClose;
};

}  // namespace Game::UI
