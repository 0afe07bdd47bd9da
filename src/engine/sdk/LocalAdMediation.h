#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/sdk/AdMediation.h"

namespace Engine {

class Button;
class Image;
class RichTextLabel;
class SceneObject;

/// Advertising on a machine without an advertising network. Every request is logged and
/// remembered. How it is shown depends on the presentation:
///
///   on screen  (a window or off-screen GL) a full-screen placeholder drawn with the UI toolkit,
///              over everything else: "Advertisement", a countdown of CountdownSeconds real
///              seconds with a ring, and a close button in the upper middle, below the top bar
///              and away from the corners where a game keeps its own buttons. While it shows,
///              game time stands still (as a phone's game is paused behind an advertisement) and
///              fingers that touch down reach only the placeholder. Either kind can be closed at
///              once; a rewarded one pays only when closed after the countdown ran out, closed
///              earlier it completes without the reward. After a close an invisible guard keeps
///              taking presses for CloseGuardSeconds and until every finger has lifted, so a
///              double tap on the close button does not land on the game's UI. Requests made
///              while one shows wait their turn.
///   recorded   (headless runs, tests) nothing is drawn; an interstitial only records; a rewarded
///              advertisement completes after a configurable delay of real time with a configurable
///              outcome.
///
/// Completions are delivered from the frame loop, never inside the request.
class LocalAdMediation : public AdMediation {
public:
    /// Real seconds an on-screen advertisement runs before it has been watched.
    static constexpr float DefaultCountdownSeconds = 5.0f;
    /// Real seconds after a close during which presses still go to the placeholder's guard (longer
    /// than the gap between the two taps of a double tap).
    static constexpr float CloseGuardSeconds = 0.4f;

    /// How advertisements are shown.
    enum class Presentation : std::int32_t {
        Automatic = 0,  // on screen when the running application has graphics, else recorded
        Recorded = 1,
        OnScreen = 2,
    };

    LocalAdMediation() = default;
    ~LocalAdMediation() override;
    LocalAdMediation(const LocalAdMediation&) = delete;
    LocalAdMediation& operator=(const LocalAdMediation&) = delete;

    void ShowInterstitial(std::string_view placement) override;
    bool IsRewardedReady(std::string_view placement) override;
    void ShowRewarded(std::string_view placement, RewardedCallback onComplete) override;
    void Update() override;
    void CancelPending() override;

    /// How requests made from now on are shown (default Automatic).
    void SetPresentation(Presentation presentation) { _presentation = presentation; }
    /// Real seconds of an on-screen advertisement's countdown (default 5).
    void SetCountdownSeconds(float seconds) { _countdownSeconds = seconds < 0.0f ? 0.0f : seconds; }
    float CountdownSeconds() const { return _countdownSeconds; }

    /// Recorded presentation: real seconds from a rewarded request to its completion (default 1;
    /// 0 means at the end of the frame).
    void SetRewardedDelay(float seconds) { _rewardedDelay = seconds < 0.0f ? 0.0f : seconds; }
    /// Recorded presentation: whether rewarded advertisements complete with the reward earned
    /// (default true).
    void SetRewardedOutcome(bool rewarded) { _rewardedOutcome = rewarded; }
    /// What IsRewardedReady answers (default true).
    void SetRewardedReady(bool ready) { _rewardedReady = ready; }

    /// Every request made so far, oldest first.
    const std::vector<AdRequest>& Requests() const { return _requests; }
    /// Rewarded requests whose callback has not run yet (showing, waiting or delayed).
    std::size_t PendingCount() const;

    /// Whether an advertisement is on screen now.
    bool IsShowing() const;
    /// The kind of the advertisement on screen (meaningful while IsShowing()).
    AdKind ShowingKind() const;
    /// Real seconds left of the countdown of the advertisement on screen (0 when none shows).
    float CountdownRemaining() const;
    /// The close button of the advertisement on screen while it can be pressed, else nullptr.
    Button* CloseButton() const;
    /// The placeholder's root object while one shows, else nullptr.
    SceneObject* Overlay() const;
    /// Whether the guard left by the last close still takes presses.
    bool Guarding() const { return _guard.Get() != nullptr; }

private:
    struct Pending {
        double dueRealTime;
        RewardedCallback onComplete;
    };
    struct OnScreenAd {
        AdKind kind;
        RewardedCallback onComplete;
    };

    bool UsesScreen() const;
    void Enqueue(AdKind kind, RewardedCallback onComplete);
    void ShowNext();
    void Finish();
    void DeliverDelayed();
    void Refresh();
    // Pauses game time and holds the screen for the placeholder, or gives both back.
    void Hold(bool hold);
    void DropOverlay();
    // Puts the invisible press-taker over the screen, or takes it away once its time is up and no
    // finger is down.
    void RaiseGuard();
    void UpdateGuard();
    void DropGuard();

    std::vector<AdRequest> _requests;
    std::vector<Pending> _pending;
    std::deque<OnScreenAd> _waiting;
    std::optional<OnScreenAd> _showing;
    Presentation _presentation = Presentation::Automatic;
    float _countdownSeconds = DefaultCountdownSeconds;
    float _rewardedDelay = 1.0f;
    bool _rewardedOutcome = true;
    bool _rewardedReady = true;

    // The placeholder on screen.
    Ref<SceneObject> _overlay;
    Ref<Button> _close;
    Ref<RichTextLabel> _countdownLabel;
    Ref<Image> _ring;
    double _shownAt = 0.0;
    Ref<SceneObject> _guard;
    double _guardUntil = 0.0;
    bool _closePressed = false;
    float _pausedTimeScale = 1.0f;
    bool _holding = false;
};

}  // namespace Engine
