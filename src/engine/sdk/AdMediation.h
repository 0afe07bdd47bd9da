#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// The kinds of advertisement a game can ask for.
enum class AdKind : std::int32_t {
    Interstitial = 0,
    Rewarded = 1,
};

/// One request made of the mediation backend (kept by the local and recording backends).
struct AdRequest {
    AdKind kind;
    std::string placement;
    bool operator==(const AdRequest&) const = default;
};

/// The advertising-mediation service: interstitials by placement name, and rewarded
/// advertisements whose completion is reported later through a callback. The backend in use is
/// reached through Current(); tests replace it with a RecordingAdMediation. Main thread only.
class AdMediation {
public:
    /// Called once a rewarded advertisement ends: true when the reward was earned.
    using RewardedCallback = std::function<void(bool rewarded)>;

    virtual ~AdMediation() = default;

    /// Shows an interstitial for `placement` if one can be shown; fire-and-forget.
    virtual void ShowInterstitial(std::string_view placement) = 0;
    /// Whether a rewarded advertisement for `placement` could be shown now.
    virtual bool IsRewardedReady(std::string_view placement) = 0;
    /// Shows a rewarded advertisement; `onComplete` runs in a later frame, never inside this call.
    virtual void ShowRewarded(std::string_view placement, RewardedCallback onComplete) = 0;

    /// Delivers completions that are due; the engine calls it once per frame.
    virtual void Update() {}
    /// Forgets completions not yet delivered (their callbacks may point into a world that is ending).
    virtual void CancelPending() {}

    /// The backend in use; LocalAdMediation unless one was set.
    static AdMediation& Current();
    /// The backend in use, or nullptr when none has been made yet.
    static AdMediation* CurrentIfMade();
    /// Replaces the backend in use; nullptr goes back to LocalAdMediation (made on next use).
    static void SetCurrent(std::unique_ptr<AdMediation> mediation);

protected:
    /// Makes sure the current world calls Update every frame.
    static void RequestUpdates();
};

}  // namespace Engine
