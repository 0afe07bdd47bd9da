#pragma once

#include <vector>

#include "engine/sdk/AdMediation.h"

namespace Engine {

/// Advertising on a machine without an advertising network: every request is logged and
/// remembered; an interstitial shows nothing; a rewarded advertisement completes after a
/// configurable delay of real time with a configurable outcome.
class LocalAdMediation : public AdMediation {
public:
    void ShowInterstitial(std::string_view placement) override;
    bool IsRewardedReady(std::string_view placement) override;
    void ShowRewarded(std::string_view placement, RewardedCallback onComplete) override;
    void Update() override;
    void CancelPending() override;

    /// Real seconds from a rewarded request to its completion (default 1; 0 means at the end of the frame).
    void SetRewardedDelay(float seconds) { _rewardedDelay = seconds < 0.0f ? 0.0f : seconds; }
    /// Whether rewarded advertisements complete with the reward earned (default true).
    void SetRewardedOutcome(bool rewarded) { _rewardedOutcome = rewarded; }
    /// What IsRewardedReady answers (default true).
    void SetRewardedReady(bool ready) { _rewardedReady = ready; }

    /// Every request made so far, oldest first.
    const std::vector<AdRequest>& Requests() const { return _requests; }
    /// Rewarded requests whose callback has not run yet.
    std::size_t PendingCount() const { return _pending.size(); }

private:
    struct Pending {
        double dueRealTime;
        RewardedCallback onComplete;
    };

    std::vector<AdRequest> _requests;
    std::vector<Pending> _pending;
    float _rewardedDelay = 1.0f;
    bool _rewardedOutcome = true;
    bool _rewardedReady = true;
};

}  // namespace Engine
