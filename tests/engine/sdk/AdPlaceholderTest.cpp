// The local advertisement placeholder on screen, operated by simulated fingers through the UI event
// system: a rewarded advertisement pays only when closed after its countdown, an interstitial can
// be closed at once, while either shows game time stands still and nothing under it is touched,
// and the tap that follows a close does not reach the game either.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"

namespace {

// Ten frames make a second, so the five-second countdown takes 50 frames.
constexpr float Frame = 0.1f;  // seconds of every test frame

class AdPlaceholder : public ::testing::Test {
protected:
    void SetUp() override {
        ads = new Engine::LocalAdMediation();
        // Ownership passes to AdMediation here. `ads` stays behind as a plain pointer for the
        // tests and must not be deleted or used once another mediation is set.
        Engine::AdMediation::SetCurrent(std::unique_ptr<Engine::AdMediation>(ads));
        ads->SetPresentation(Engine::LocalAdMediation::Presentation::OnScreen);
        world.Step(1, Frame);
    }
    // Runs before the fixture's members are destroyed, so the mediation is taken out while the
    // world still exists.
    void TearDown() override { Engine::AdMediation::SetCurrent(nullptr); }

    Engine::SimulatedTouch& Fingers() { return world.GetWorld().GetSystem<Engine::Touch>().Simulated(); }
    // A finger presses at `at` and lifts in the next frame (two frames).
    void Tap(glm::vec2 at) {
        Fingers().Down(0, at);
        world.Step(1, Frame);
        Fingers().Up(0);
        world.Step(1, Frame);
    }
    // Where the placeholder's close button is, pixels.
    glm::vec2 CloseButtonPoint() const {
        Engine::SceneObject* overlay = ads->Overlay();
        for (std::size_t i = 0; overlay && i < overlay->ChildCount(); ++i) {
            if (overlay->Child(i).Name() == "CloseButton")
                return overlay->Child(i).GetComponent<Engine::UiRect>()->ScreenRect().Center();
        }
        return {540.0f, 1605.0f};
    }
    std::string CountdownText() const {
        Engine::SceneObject* overlay = ads->Overlay();
        for (std::size_t i = 0; overlay && i < overlay->ChildCount(); ++i) {
            if (overlay->Child(i).Name() == "Countdown")
                return overlay->Child(i).GetComponent<Engine::RichTextLabel>()->Text();
        }
        return "";
    }

    Engine::Testing::TestWorld world;
    Engine::LocalAdMediation* ads = nullptr;
};

TEST_F(AdPlaceholder, RewardedPaysOnlyWhenClosedAfterTheCountdown) {
    struct Case {
        const char* label;
        // The tap's own two frames decide the outcome: 46 + 2 frames make 4.8 s, short of the five
        // seconds, and 49 + 2 make 5.1 s, just past them.
        int framesBeforeTap;  // of 0.1 s after the request; the close lands two frames later
        std::optional<bool> result;
    } cases[] = {
        {"closed at once", 0, false},
        {"closed a moment before the end (4.8 s of 5)", 46, false},
        {"watched to the end, then closed (5.1 s)", 49, true},
    };
    for (const Case& c : cases) {
        std::vector<bool> results;
        ads->ShowRewarded("default", [&](bool rewarded) { results.push_back(rewarded); });
        ASSERT_TRUE(ads->IsShowing()) << c.label;
        EXPECT_TRUE(results.empty()) << c.label << ": never inside the request";
        // No frame has run since the request, so the overlay and its first text must be made
        // inside ShowRewarded, although the result never arrives there.
        EXPECT_EQ(CountdownText(), "Reward in 5") << c.label;
        ASSERT_NE(ads->CloseButton(), nullptr) << c.label << ": a rewarded one can always be closed";
        world.Step(c.framesBeforeTap, Frame);
        EXPECT_TRUE(results.empty()) << c.label << ": nothing before it is closed";
        Tap(CloseButtonPoint());
        EXPECT_EQ(results, std::vector<bool>{*c.result}) << c.label;
        EXPECT_FALSE(ads->IsShowing()) << c.label;
        // IsShowing turns false with the tap, but the overlay is only expected to be gone a frame
        // later. This also leaves the screen clear for the next case, as all of them share one
        // mediation.
        world.Step(1, Frame);
        EXPECT_EQ(ads->Overlay(), nullptr) << c.label << ": the placeholder is gone";
        EXPECT_EQ(results.size(), 1u) << c.label << ": completes once";
    }
    // Requests are kept after they complete: one for each of the three cases.
    EXPECT_EQ(ads->Requests().size(), 3u);
}

TEST_F(AdPlaceholder, RewardedLeftOpenWaitsForTheCloseButton) {
    std::vector<bool> results;
    ads->ShowRewarded("default", [&](bool rewarded) { results.push_back(rewarded); });
    // 200 frames are 20 s, four times the countdown, so a reward paid by the timer alone would
    // show up here.
    world.Step(200, Frame);
    EXPECT_TRUE(results.empty()) << "watched, but not closed yet";
    EXPECT_EQ(CountdownText(), "Reward earned");
    // The only request made is the one on screen, so a rewarded advertisement counts as pending
    // until it is closed.
    EXPECT_EQ(ads->PendingCount(), 1u);
    Tap({540.0f, 960.0f});
    EXPECT_TRUE(results.empty()) << "a tap on the backdrop closes nothing";
    Tap(CloseButtonPoint());
    EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdPlaceholder, InterstitialCanBeClosedAtOnce) {
    ads->ShowInterstitial("default");
    ASSERT_TRUE(ads->IsShowing());
    EXPECT_EQ(ads->ShowingKind(), Engine::AdKind::Interstitial);
    EXPECT_EQ(CountdownText(), "Ends in 5");
    ASSERT_NE(ads->CloseButton(), nullptr) << "the close button shows from the start";
    Tap(CloseButtonPoint());
    EXPECT_FALSE(ads->IsShowing()) << "closed 0.1 s after it showed";
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Info, "Ads: interstitial closed"));
}

TEST_F(AdPlaceholder, CloseButtonSitsInTheUpperMiddleAwayFromTheCornersAndTheTopBar) {
    // Prediction: a 330 x 130 pill 250 px below the top edge of the 1080 x 1920 screen, centred: it
    // leaves the 200 px of each top corner (where a game keeps settings and restart) and the top
    // bar's 230 px free.
    for (const Engine::AdKind kind : {Engine::AdKind::Interstitial, Engine::AdKind::Rewarded}) {
        const char* label = kind == Engine::AdKind::Rewarded ? "rewarded" : "interstitial";
        if (kind == Engine::AdKind::Rewarded)
            ads->ShowRewarded("default", [](bool) {});
        else
            ads->ShowInterstitial("default");
        world.Step(1, Frame);
        ASSERT_NE(ads->CloseButton(), nullptr) << label;
        const Engine::UiBox box = ads->CloseButton()->Owner().GetComponent<Engine::UiRect>()->ScreenRect();
        EXPECT_NEAR(box.Center().x, 540.0f, 1.0f) << label;
        EXPECT_NEAR(box.max.y, 1670.0f, 1.0f) << label;
        EXPECT_NEAR(box.max.x - box.min.x, 330.0f, 1.0f) << label;
        EXPECT_GT(box.min.x, 200.0f) << label << ": clear of the top-left corner";
        EXPECT_LT(box.max.x, 880.0f) << label << ": clear of the top-right corner";
        Tap(box.Center());
        EXPECT_FALSE(ads->IsShowing()) << label;
        world.Step(10, Frame);
    }
}

TEST_F(AdPlaceholder, TheTapAfterACloseReachesNothingUnderneathUntilTheGuardEnds) {
    // A button of the game's own UI under the whole screen. Prediction: presses that begin within
    // 0.4 s of the close, or while a finger that began then is still down, go to the guard; the
    // first press after both reaches the game.
    struct Case {
        const char* label;
        int framesAfterClose;  // frames of 0.1 s between the closing frame and the second press's
        int heldFrames;        // frames the second finger stays down
        int expectedClicks;
    } cases[] = {
        {"a double tap: the second press 0.1 s after the close", 0, 1, 0},
        {"a second tap 0.2 s after", 1, 1, 0},
        {"a press 0.3 s after, held 1 s, past the guard's time", 2, 10, 0},
        {"a tap 0.6 s after: the guard has gone", 5, 1, 1},
    };
    Engine::SceneObject& canvas = world.CreateObject("GameCanvas");
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::UiRect>();
    Engine::SceneObject& under = world.CreateObject("Under", &canvas.GetTransform());
    auto& rect = under.AddComponent<Engine::UiRect>();
    rect.SetAnchorMin(glm::vec2(0.0f));
    rect.SetAnchorMax(glm::vec2(1.0f));
    rect.SetSizeDelta(glm::vec2(0.0f));
    under.AddComponent<Engine::Image>();
    int gameClicks = 0;
    under.AddComponent<Engine::Button>().OnClick.Add(Engine::Delegate<>([&] { ++gameClicks; }));
    for (const Case& c : cases) {
        gameClicks = 0;
        ads->ShowInterstitial("default");
        world.Step(1, Frame);
        ASSERT_NE(ads->CloseButton(), nullptr) << c.label;
        const glm::vec2 close =
            ads->CloseButton()->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center();
        Tap(close);
        ASSERT_FALSE(ads->IsShowing()) << c.label;
        world.Step(c.framesAfterClose, Frame);
        Fingers().Down(0, close);
        world.Step(c.heldFrames, Frame);
        Fingers().Up(0);
        world.Step(1, Frame);
        EXPECT_EQ(gameClicks, c.expectedClicks) << c.label;
        world.Step(5, Frame);
        EXPECT_FALSE(ads->Guarding())
            << c.label << ": the guard goes once its time is up and no finger is down";
        Tap(close);
        EXPECT_EQ(gameClicks, c.expectedClicks + 1) << c.label << ": a later tap reaches the game";
    }
}

TEST_F(AdPlaceholder, GameTimeStandsStillAndNothingUnderneathIsTouched) {
    // A button of the game's own UI where the close button will be, and a listener of the raw fingers.
    Engine::SceneObject& canvas = world.CreateObject("GameCanvas");
    canvas.AddComponent<Engine::Canvas>();
    canvas.AddComponent<Engine::UiRect>();
    Engine::SceneObject& under = world.CreateObject("Under", &canvas.GetTransform());
    auto& rect = under.AddComponent<Engine::UiRect>();
    rect.SetAnchorMin(glm::vec2(0.0f));
    rect.SetAnchorMax(glm::vec2(1.0f));
    rect.SetSizeDelta(glm::vec2(0.0f));
    under.AddComponent<Engine::Image>();
    int gameClicks = 0;
    under.AddComponent<Engine::Button>().OnClick.Add(Engine::Delegate<>([&] { ++gameClicks; }));
    int fingersDown = 0;
    Engine::Touch::Get().OnFingerDown.Add(
        Engine::Delegate<const Engine::Finger&>([&](const Engine::Finger&) { ++fingersDown; }));
    Engine::Time::SetTimeScale(0.75f);

    std::vector<bool> results;
    ads->ShowRewarded("default", [&](bool rewarded) { results.push_back(rewarded); });
    const double gameTime = Engine::Time::GameTime();
    world.Step(55, Frame);
    EXPECT_EQ(Engine::Time::GameTime(), gameTime) << "game time stands still behind the advertisement";
    Tap(CloseButtonPoint());
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(gameClicks, 0) << "the game's button under the close button";
    EXPECT_EQ(fingersDown, 0) << "the finger that closed it belongs to the placeholder";
    EXPECT_EQ(Engine::Time::TimeScale(), 0.75f) << "the game's time scale is given back";

    world.Step(5, Frame);  // past the guard that follows a close
    Tap({540.0f, 960.0f});
    EXPECT_EQ(gameClicks, 1) << "after it is closed the game is touched again";
    EXPECT_EQ(fingersDown, 1);
}

TEST_F(AdPlaceholder, RequestsMadeWhileOneShowsWaitTheirTurn) {
    std::vector<std::string> results;
    ads->ShowInterstitial("default");
    ads->ShowRewarded("default", [&](bool rewarded) { results.push_back(rewarded ? "paid" : "unpaid"); });
    EXPECT_EQ(ads->ShowingKind(), Engine::AdKind::Interstitial);
    // Two requests were made but one is pending: the interstitial on screen is not counted, only
    // the rewarded one waiting behind it.
    EXPECT_EQ(ads->PendingCount(), 1u);
    // 50 frames bring the interstitial to 5.0 s, when it can be closed, and the tap then makes way
    // for the next request.
    world.Step(50, Frame);
    Tap(CloseButtonPoint());
    ASSERT_TRUE(ads->IsShowing()) << "the rewarded one follows";
    EXPECT_EQ(ads->ShowingKind(), Engine::AdKind::Rewarded);
    EXPECT_EQ(CountdownText(), "Reward in 5") << "its countdown starts when it shows";
    // This tap ends 0.2 s into the rewarded countdown, so nothing is paid. Counted from the
    // request, about 5.4 s would have passed and the result would be "paid".
    Tap(CloseButtonPoint());
    EXPECT_EQ(results, std::vector<std::string>{"unpaid"});
}

}  // namespace
