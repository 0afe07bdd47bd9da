/*
 * Turns a click on the reward button into one OnRewarded event. Start wires the button to
 * RequestReward, which either answers false within the same call or hands the SDK a callback that
 * raises the event later. No bombs are added here; acting on the outcome is left to the listeners.
 */
#include "ui/BoosterRewardPanel.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sdk/AdMediation.h"

namespace Game::UI {

void BoosterRewardPanel::Describe(Engine::FieldList<BoosterRewardPanel>& fields) {
    Panel::Describe(fields);
    fields.Field("rewardButton", &BoosterRewardPanel::rewardButton);
}

void BoosterRewardPanel::Start() {
    if (Engine::Button* button = rewardButton.Get()) {
        button->OnClick.Add(this, &BoosterRewardPanel::RequestReward);
    } else {
        Engine::Log::Error("BoosterRewardPanel '" + Owner().Path() + "' has no rewardButton");
    }
}

void BoosterRewardPanel::RequestReward() {
    Engine::AdMediation& ads = Engine::AdMediation::Current();
    if (!ads.IsRewardedReady(RewardPlacement)) {
        // Listeners run inside this call, before RequestReward returns, so they must cope with an
        // immediate answer as well as a late one.
        OnRewarded.Invoke(false);
        return;
    }
    // The answer comes in a later frame; a panel gone by then (the level was left) hears nothing.
    ads.ShowRewarded(RewardPlacement, [panel = Engine::Ref<BoosterRewardPanel>(this)](bool rewarded) {
        if (BoosterRewardPanel* live = panel.Get())
            live->OnRewarded.Invoke(rewarded);
    });
}

}  // namespace Game::UI

BOLTFALL_REGISTER_COMPONENT(Game::UI::BoosterRewardPanel)
