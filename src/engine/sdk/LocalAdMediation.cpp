#include "engine/sdk/LocalAdMediation.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

void LocalAdMediation::ShowInterstitial(std::string_view placement) {
    _requests.push_back({AdKind::Interstitial, std::string(placement)});
    Log::Info("Ads: interstitial \"" + std::string(placement) + "\"");
}

bool LocalAdMediation::IsRewardedReady(std::string_view) {
    return _rewardedReady;
}

void LocalAdMediation::ShowRewarded(std::string_view placement, RewardedCallback onComplete) {
    _requests.push_back({AdKind::Rewarded, std::string(placement)});
    Log::Info("Ads: rewarded \"" + std::string(placement) + "\"");
    _pending.push_back({Time::RealTime() + _rewardedDelay, std::move(onComplete)});
    RequestUpdates();
}

void LocalAdMediation::Update() {
    if (_pending.empty())
        return;
    const double now = Time::RealTime();
    std::vector<Pending> due;
    std::erase_if(_pending, [&](Pending& pending) {
        // Delivered from the frame loop, so even a zero delay never completes inside ShowRewarded.
        if (pending.dueRealTime > now)
            return false;
        due.push_back(std::move(pending));
        return true;
    });
    // A callback may ask for another advertisement; that one waits for its own delay.
    for (Pending& pending : due) {
        if (pending.onComplete)
            pending.onComplete(_rewardedOutcome);
    }
}

void LocalAdMediation::CancelPending() {
    if (!_pending.empty())
        Log::Info("Ads: " + std::to_string(_pending.size()) + " rewarded request(s) dropped");
    _pending.clear();
}

}  // namespace Engine
