#include "engine/sdk/LocalAdMediation.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"

namespace Engine {
namespace {

// The placeholder's look, in canvas units of the 1080 × 1920 reference screen.
constexpr glm::vec4 BackdropColor{0.07f, 0.08f, 0.11f, 1.0f};
constexpr glm::vec4 TextColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 DimTextColor{0.70f, 0.73f, 0.80f, 1.0f};
constexpr glm::vec4 RingColor{0.98f, 0.78f, 0.25f, 1.0f};
constexpr glm::vec4 DoneRingColor{0.35f, 0.80f, 0.45f, 1.0f};
constexpr glm::vec4 CloseColor{0.28f, 0.30f, 0.36f, 1.0f};
constexpr float TitleFontSize = 110.0f;
constexpr float CountdownFontSize = 60.0f;
constexpr float RingDiameter = 260.0f;
constexpr float RingThickness = 18.0f;
// A pill in the upper middle, below the band of a game's top bar: games keep their own buttons in
// the corners and along the top (settings, restart, shop) and along the bottom, and a second tap
// on one of them would open it the moment the placeholder is gone.
constexpr glm::vec2 CloseButtonSize{330.0f, 130.0f};
// From the top edge to the close button's top.
constexpr float CloseButtonTopMargin = 250.0f;
constexpr float CloseIconSize = 52.0f;
constexpr float CloseFontSize = 56.0f;

const char* KindName(AdKind kind) {
    return kind == AdKind::Rewarded ? "rewarded" : "interstitial";
}

// Both anchors are set to the same point, so `size` is the element's own size and not a margin
// around a stretched area.
UiRect& Element(World& world, const char* name, SceneObject& parent, glm::vec2 anchor, glm::vec2 size,
                glm::vec2 pivot = glm::vec2(0.5f), glm::vec2 offset = glm::vec2(0.0f)) {
    SceneObject& object = world.CreateObject(name, &parent.GetTransform());
    auto& rect = object.AddComponent<UiRect>();
    rect.SetAnchorMin(anchor);
    rect.SetAnchorMax(anchor);
    rect.SetPivot(pivot);
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
    return rect;
}

RichTextLabel& Label(World& world, const char* name, SceneObject& parent, glm::vec2 anchor, glm::vec2 size,
                     float fontSize, glm::vec4 color, std::string text) {
    auto& label = Element(world, name, parent, anchor, size).Owner().AddComponent<RichTextLabel>();
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetText(std::move(text));
    return label;
}

}  // namespace

LocalAdMediation::~LocalAdMediation() {
    // Replaced while an advertisement shows: its button must not call into this object any more.
    if (Button* close = _close.Get())
        close->OnClick.Clear();
    _waiting.clear();
    _showing.reset();
    DropOverlay();
    DropGuard();
    Hold(false);
}

bool LocalAdMediation::UsesScreen() const {
    // The placeholder is built from world objects, so without a current world even OnScreen falls
    // back to the recorded path.
    if (!World::HasCurrent())
        return false;
    switch (_presentation) {
        case Presentation::Recorded:
            return false;
        case Presentation::OnScreen:
            return true;
        case Presentation::Automatic:
        default:
            return Application::HasCurrent() && Application::Current().GetPlatform().HasGraphics();
    }
}

void LocalAdMediation::ShowInterstitial(std::string_view placement) {
    _requests.push_back({AdKind::Interstitial, std::string(placement)});
    Log::Info("Ads: interstitial \"" + std::string(placement) + "\"");
    if (UsesScreen())
        Enqueue(AdKind::Interstitial, {});
}

bool LocalAdMediation::IsRewardedReady(std::string_view) {
    return _rewardedReady;
}

void LocalAdMediation::ShowRewarded(std::string_view placement, RewardedCallback onComplete) {
    _requests.push_back({AdKind::Rewarded, std::string(placement)});
    Log::Info("Ads: rewarded \"" + std::string(placement) + "\"");
    if (UsesScreen()) {
        Enqueue(AdKind::Rewarded, std::move(onComplete));
        return;
    }
    // The due time is fixed here: with a delay of 1, a request at real time 12.0 is due at 13.0
    // and completes in the first Update from then on. Changing the delay later does not move it.
    _pending.push_back({Time::RealTime() + _rewardedDelay, std::move(onComplete)});
    RequestUpdates();
}

void LocalAdMediation::Enqueue(AdKind kind, RewardedCallback onComplete) {
    RequestUpdates();
    _waiting.push_back({kind, std::move(onComplete)});
    // ShowNext takes the front of the queue, so a request made from a callback inside Finish lines
    // up behind those already waiting.
    if (!_showing)
        ShowNext();
}

void LocalAdMediation::ShowNext() {
    if (_waiting.empty() || !World::HasCurrent())
        return;
    DropGuard();  // the placeholder takes every press itself
    _showing = std::move(_waiting.front());
    _waiting.pop_front();
    _shownAt = Time::RealTime();
    _closePressed = false;

    World& world = World::Current();
    // The persistent scene is walked last, so the placeholder is drawn over every other canvas
    // and is the first thing a finger hits; level changes behind it leave it alone.
    SceneObject& root = world.CreateObject("Advertisement", nullptr, &world.PersistentScene());
    root.AddComponent<Canvas>();
    root.AddComponent<UiRect>();

    // The backdrop takes every press, so nothing of the UI under it can be pressed.
    UiRect& backdrop = Element(world, "Backdrop", root, glm::vec2(0.0f), glm::vec2(0.0f));
    backdrop.SetAnchorMax(glm::vec2(1.0f));
    backdrop.Owner().AddComponent<Image>().SetColor(BackdropColor);

    Label(world, "Title", root, {0.5f, 0.62f}, {1000.0f, 160.0f}, TitleFontSize, TextColor, "Advertisement");
    auto& ring =
        Element(world, "Ring", root, {0.5f, 0.45f}, glm::vec2(RingDiameter)).Owner().AddComponent<Image>();
    ring.SetShape(UiShape::Ring);
    ring.SetThickness(RingThickness);
    ring.SetFillMethod(ImageFill::Radial360);
    ring.SetColor(RingColor);
    ring.SetRaycastTarget(false);
    _ring = Ref<Image>(&ring);
    _countdownLabel = Ref<RichTextLabel>(&Label(world, "Countdown", root, {0.5f, 0.33f}, {1000.0f, 100.0f},
                                                CountdownFontSize, DimTextColor, ""));

    UiRect& closeRect = Element(world, "CloseButton", root, {0.5f, 1.0f}, CloseButtonSize, {0.5f, 1.0f},
                                {0.0f, -CloseButtonTopMargin});
    auto& closeImage = closeRect.Owner().AddComponent<Image>();
    closeImage.SetCornerRadius(CloseButtonSize.y * 0.5f);
    closeImage.SetColor(CloseColor);
    auto& icon = Element(world, "Icon", closeRect.Owner(), {0.0f, 0.5f}, glm::vec2(CloseIconSize),
                         glm::vec2(0.5f), {CloseButtonSize.y * 0.55f, 0.0f})
                     .Owner()
                     .AddComponent<Image>();
    icon.SetShape(UiShape::IconClose);
    icon.SetColor(TextColor);
    icon.SetRaycastTarget(false);
    auto& closeLabel =
        Label(world, "Label", closeRect.Owner(), {0.5f, 0.5f},
              {CloseButtonSize.x - CloseButtonSize.y, CloseButtonSize.y}, CloseFontSize, TextColor, "Close");
    closeLabel.Owner().GetComponent<UiRect>()->SetAnchoredPosition({CloseButtonSize.y * 0.3f, 0.0f});
    closeLabel.SetRaycastTarget(false);
    auto& close = closeRect.Owner().AddComponent<Button>();
    close.OnClick.Add(Delegate<>([this] { _closePressed = true; }));
    _close = Ref<Button>(&close);
    _overlay = Ref<SceneObject>(&root);

    Hold(true);
    Log::Info(std::string("Ads: showing the ") + KindName(_showing->kind) + " placeholder for " +
              std::to_string(static_cast<int>(std::ceil(_countdownSeconds))) + " s");
    Refresh();
}

void LocalAdMediation::Hold(bool hold) {
    // Needed when advertisements follow each other: Finish keeps the hold while others wait, then
    // ShowNext calls Hold(true) again. Without this return, the saved time scale would be
    // overwritten with the 0 set by the first hold, and the game would stay stopped.
    if (hold == _holding)
        return;
    _holding = hold;
    if (hold) {
        // A game that was already paused saves 0 here and gets 0 back.
        _pausedTimeScale = Time::TimeScale();
        Time::SetTimeScale(0.0f);
    } else if (Time::TimeScale() == 0.0f) {
        // Given back unless someone set another time scale while the advertisement showed.
        Time::SetTimeScale(_pausedTimeScale);
    }
    if (World::HasCurrent()) {
        if (hold)
            Touch::Get().SetScreenHeld(true);
        else if (Touch* touch = World::Current().FindSystem<Touch>())
            touch->SetScreenHeld(false);
    }
}

void LocalAdMediation::Refresh() {
    const float remaining = CountdownRemaining();
    const bool rewarded = _showing->kind == AdKind::Rewarded;
    if (RichTextLabel* label = _countdownLabel.Get()) {
        const int seconds = static_cast<int>(std::ceil(remaining));
        label->SetText(remaining > 0.0f ? (rewarded ? "Reward in " : "Ends in ") + std::to_string(seconds)
                       : rewarded       ? "Reward earned"
                                        : "Finished");
    }
    if (Image* ring = _ring.Get()) {
        // The ring empties with the countdown and closes again, in another colour, once it has run.
        ring->SetFillAmount(remaining > 0.0f ? remaining / _countdownSeconds : 1.0f);
        ring->SetColor(remaining > 0.0f ? RingColor : DoneRingColor);
    }
}

void LocalAdMediation::Update() {
    DeliverDelayed();
    UpdateGuard();
    if (_showing) {
        if (!_overlay.Get()) {
            Log::Warning("Ads: the advertisement placeholder was removed before it was closed");
            Finish();
        } else if (_closePressed) {
            Finish();
        } else {
            Refresh();
        }
    }
    if (!_showing && !_waiting.empty())
        ShowNext();
}

void LocalAdMediation::Finish() {
    const bool watched = CountdownRemaining() <= 0.0f && _overlay.Get() != nullptr;
    OnScreenAd ad = std::move(*_showing);
    _showing.reset();
    DropOverlay();
    if (_waiting.empty()) {
        Hold(false);
        RaiseGuard();
    }
    if (ad.kind != AdKind::Rewarded) {
        Log::Info("Ads: interstitial closed");
        return;
    }
    Log::Info(watched ? "Ads: rewarded watched to the end, reward earned"
                      : "Ads: rewarded closed before the end, no reward");
    if (ad.onComplete)
        ad.onComplete(watched);
}

void LocalAdMediation::DropOverlay() {
    if (SceneObject* overlay = _overlay.Get(); overlay && World::HasCurrent())
        World::Current().Destroy(*overlay);
    // Cleared even when there is no world to destroy the object in, so Overlay and CloseButton
    // return null from here on.
    _overlay = {};
    _close = {};
    _countdownLabel = {};
    _ring = {};
}

void LocalAdMediation::RaiseGuard() {
    if (!World::HasCurrent())
        return;
    DropGuard();
    World& world = World::Current();
    SceneObject& root = world.CreateObject("AdvertisementCloseGuard", nullptr, &world.PersistentScene());
    root.AddComponent<Canvas>();
    root.AddComponent<UiRect>();
    UiRect& blocker = Element(world, "Blocker", root, glm::vec2(0.0f), glm::vec2(0.0f));
    blocker.SetAnchorMax(glm::vec2(1.0f));
    blocker.Owner().AddComponent<Image>().SetColor(glm::vec4(0.0f));
    _guard = Ref<SceneObject>(&root);
    _guardUntil = Time::RealTime() + CloseGuardSeconds;
    // The game's touch controllers must not take a second tap either.
    Touch::Get().SetScreenHeld(true);
    RequestUpdates();
}

void LocalAdMediation::UpdateGuard() {
    if (!_guard.Get() || Time::RealTime() < _guardUntil)
        return;
    if (const Touch* touch = World::HasCurrent() ? World::Current().FindSystem<Touch>() : nullptr;
        touch && !touch->Fingers().empty())
        return;  // a press that began on the guard ends on it
    DropGuard();
}

void LocalAdMediation::DropGuard() {
    SceneObject* guard = _guard.Get();
    _guard = {};
    if (!guard || !World::HasCurrent())
        return;
    World::Current().Destroy(*guard);
    if (_holding)
        return;
    if (Touch* touch = World::Current().FindSystem<Touch>())
        touch->SetScreenHeld(false);
}

void LocalAdMediation::DeliverDelayed() {
    if (_pending.empty())
        return;
    const double now = Time::RealTime();
    // Due entries leave _pending before any callback runs, since a callback that calls
    // ShowRewarded may append to _pending and would disturb a loop over it.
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
        // The outcome is read at delivery, so SetRewardedOutcome also affects requests already
        // made.
        if (pending.onComplete)
            pending.onComplete(_rewardedOutcome);
    }
}

void LocalAdMediation::CancelPending() {
    const std::size_t dropped = PendingCount();
    if (dropped > 0)
        Log::Info("Ads: " + std::to_string(dropped) + " rewarded request(s) dropped");
    _pending.clear();
    _waiting.clear();
    _showing.reset();
    // The world is ending: its touch system may be gone already, so only the time scale is given back.
    if (_holding && Time::TimeScale() == 0.0f)
        Time::SetTimeScale(_pausedTimeScale);
    _holding = false;
    // The placeholder and the guard belong to that world too.
    _guard = {};
    _overlay = {};
    _close = {};
    _countdownLabel = {};
    _ring = {};
}

std::size_t LocalAdMediation::PendingCount() const {
    // Interstitials are left out because they have no callback: one delayed reward, a waiting
    // interstitial, a waiting reward and a reward on screen give 3.
    std::size_t count = _pending.size();
    count += static_cast<std::size_t>(std::count_if(
        _waiting.begin(), _waiting.end(), [](const OnScreenAd& ad) { return ad.kind == AdKind::Rewarded; }));
    if (_showing && _showing->kind == AdKind::Rewarded)
        ++count;
    return count;
}

bool LocalAdMediation::IsShowing() const {
    return _showing.has_value();
}

AdKind LocalAdMediation::ShowingKind() const {
    return _showing ? _showing->kind : AdKind::Interstitial;
}

float LocalAdMediation::CountdownRemaining() const {
    if (!_showing)
        return 0.0f;
    // Subtracted as double and only then narrowed, so the elapsed time stays precise after a long
    // run. With a countdown of 5 and 7 seconds elapsed, -2 is clamped to 0.
    return std::max(0.0f, _countdownSeconds - static_cast<float>(Time::RealTime() - _shownAt));
}

Button* LocalAdMediation::CloseButton() const {
    Button* close = _close.Get();
    // An interstitial's button exists from the start but is inactive during the countdown, so it
    // is reported as null until Refresh activates it.
    return close && close->Owner().ActiveInHierarchy() ? close : nullptr;
}

SceneObject* LocalAdMediation::Overlay() const {
    return _overlay.Get();
}

}  // namespace Engine
