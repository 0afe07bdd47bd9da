#pragma once

#include <utility>
#include <vector>

#include "engine/sdk/AdMediation.h"

namespace Engine {

/// Test backend: remembers every request and holds rewarded callbacks until the test completes them.
class RecordingAdMediation : public AdMediation {
public:
    void ShowInterstitial(std::string_view placement) override {
        _requests.push_back({AdKind::Interstitial, std::string(placement)});
    }
    bool IsRewardedReady(std::string_view) override { return _rewardedReady; }
    void ShowRewarded(std::string_view placement, RewardedCallback onComplete) override {
        _requests.push_back({AdKind::Rewarded, std::string(placement)});
        _pending.push_back(std::move(onComplete));
    }
    void CancelPending() override { _pending.clear(); }

    /// What IsRewardedReady answers (default true).
    void SetRewardedReady(bool ready) { _rewardedReady = ready; }
    /// Runs the oldest waiting rewarded callback with `rewarded`; false when none waits.
    bool CompleteRewarded(bool rewarded) {
        if (_pending.empty())
            return false;
        RewardedCallback callback = std::move(_pending.front());
        _pending.erase(_pending.begin());
        if (callback)
            callback(rewarded);
        return true;
    }

    /// Every request made so far, oldest first.
    const std::vector<AdRequest>& Requests() const { return _requests; }
    /// Rewarded requests waiting for CompleteRewarded.
    std::size_t PendingCount() const { return _pending.size(); }
    void Clear() {
        _requests.clear();
        _pending.clear();
    }

private:
    std::vector<AdRequest> _requests;
    std::vector<RewardedCallback> _pending;
    bool _rewardedReady = true;
};

}  // namespace Engine
