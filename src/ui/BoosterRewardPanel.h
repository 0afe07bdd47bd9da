#pragma once

#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "ui/Panel.h"

namespace Game::UI {

/// The pop-up that offers a rewarded advertisement when the player is out of bombs. Its reward
/// button asks the advertising SDK for one; every request ends in exactly one OnRewarded.
class BoosterRewardPanel : public Panel {
public:
    /// Placement name of the rewarded advertisement.
    static constexpr std::string_view RewardPlacement = "default";

    /// Raised once per request: true when the SDK reports the reward earned, false when the
    /// advertisement was not ready or not watched to the end. Listeners are added at run time.
    Engine::Event<bool> OnRewarded;

    /// Asks for a rewarded advertisement (the reward button's click listener): shows one when the
    /// SDK has one ready and raises OnRewarded with its outcome when it ends, otherwise raises
    /// OnRewarded(false) at once.
    void RequestReward();

    /// The button that asks for the advertisement.
    Engine::Button* RewardButton() const { return rewardButton.Get(); }

    static void Describe(Engine::FieldList<BoosterRewardPanel>& fields);

protected:
    /// Adds the click listener of the reward button, once, before the panel's first frame.
    void Start() override;

private:
    /// The button that asks for the advertisement.
    Engine::Ref<Engine::Button> rewardButton;
};

}  // namespace Game::UI
