/*
 * Checks one panel at a time: when opening and closing change its active flag and its group's
 * alpha, when clips play and when OnClose listeners run. LoadOne builds the panel from a setup and
 * the tests then call it directly or tap its backdrop. A plain open or close is complete when the
 * call returns. An animated close leaves the panel shown while a routine watches the close clip
 * from frame to frame, so those tests step the world, often by fixed times that make the clip's
 * progress computable.
 */
#include <gtest/gtest.h>

#include "ui/PanelFixture.h"

namespace PanelTests {
namespace {

// Holds the parts of the panel loaded last; each LoadOne redirects all three pointers.
class PanelBehaviour : public PanelFixture {
protected:
    PopupPanel& LoadOne(PanelSetup setup) {
        Load({setup});
        // Find returns the first object with this name and earlier scenes stay loaded, so a test
        // that loads several panels must give each its own name.
        panel = Find<PopupPanel>(setup.name);
        EXPECT_NE(panel, nullptr);
        group = Find<Engine::CanvasGroup>(setup.name);
        clips = Find<Engine::ClipAnimation>(setup.name);
        return *panel;
    }
    bool Shown() const { return panel->Owner().ActiveSelf(); }

    PopupPanel* panel = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::ClipAnimation* clips = nullptr;
};

TEST_F(PanelBehaviour, PlainOpenAndCloseSetAlphaAndActivationInTheSameCall) {
    LoadOne({.active = false});
    // Neither 0 nor 1, so the values checked below can only come from Open and Close.
    group->SetAlpha(0.3f);
    panel->Open();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(group->Alpha(), 1.0f);
    EXPECT_FALSE(clips->IsPlaying()) << "no clip without openAnimation";
    panel->Close();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(group->Alpha(), 0.0f);
}

TEST_F(PanelBehaviour, AnimatedOpenPlaysItsClipAndLeavesTheAlphaToIt) {
    LoadOne({.active = false, .openAnimation = true, .clipSeconds = 0.5f});
    group->SetAlpha(0.3f);
    panel->Open();
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(clips->IsClipEnabled("OpenPopup"));
    EXPECT_EQ(group->Alpha(), 0.0f) << "the clip's first value, not 1";
    // Two steps of 0.125 s are 0.25 s, half of the 0.5 s clip, so the alpha is halfway from 0 to
    // 1.
    world.Step(2, 0.125f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 1e-5f);
}

TEST_F(PanelBehaviour, AnimatedCloseHidesTheFrameTheClipStops) {
    LoadOne({.closeAnimation = true, .clipSeconds = 0.25f});
    group->SetAlpha(1.0f);
    panel->Close();
    EXPECT_TRUE(Shown()) << "shown while the clip plays";
    EXPECT_TRUE(clips->IsClipEnabled("ClosePopup"));
    EXPECT_EQ(group->Alpha(), 1.0f) << "the close leaves the alpha to the clip";
    // 0.1875 s is three quarters of the 0.25 s clip, which leaves an alpha of 1 - 0.75 = 0.25.
    world.Step(3, 0.0625f);  // 0.1875 s
    EXPECT_TRUE(Shown());
    EXPECT_NEAR(group->Alpha(), 0.25f, 1e-5f);
    world.Step(1, 0.0625f);  // 0.25 s: the clip ends in this frame's update, the routine sees it after
    EXPECT_FALSE(clips->IsPlaying());
    EXPECT_FALSE(Shown());
}

TEST_F(PanelBehaviour, AnimatedCloseHidesWhenTheCloseStateIsNoLongerEnabled) {
    LoadOne({.closeAnimation = true, .clipSeconds = 1.0f});
    panel->Close();
    world.Step();
    ASSERT_TRUE(Shown());
    // The routine must watch the close clip itself. If it only asked whether anything is playing,
    // the open clip would keep the panel shown.
    clips->Play("OpenPopup");  // the component plays on, but not the close clip
    EXPECT_TRUE(clips->IsPlaying());
    EXPECT_TRUE(Shown());
    world.Step();
    EXPECT_FALSE(Shown());
}

// Opened again while its close clip plays, a panel stays shown after the clip would have ended,
// whether it reopens through its open clip or plainly.
TEST_F(PanelBehaviour, APanelReopenedDuringItsCloseClipStaysShown) {
    for (const bool openAnimation : {false, true}) {
        SCOPED_TRACE(openAnimation ? "open clip" : "plain open");
        LoadOne({.name = openAnimation ? "Reopened" : "Plain",
                 .openAnimation = openAnimation,
                 .closeAnimation = true,
                 .clipSeconds = 0.25f});
        panel->Close();
        // 0.125 s, half of the close clip, so the reopening below interrupts a close that is still
        // running.
        world.Step(2, 0.0625f);
        ASSERT_TRUE(Shown());
        panel->Open();
        // 0.5 s in total, twice the clip length: a close routine left over from before would have
        // hidden the panel by now.
        world.Step(8, 0.0625f);  // well past the end of either clip
        EXPECT_TRUE(Shown());
        EXPECT_NEAR(group->Alpha(), 1.0f, 1e-5f);

        // Closing again still hides it when that clip is over.
        panel->Close();
        // 0.375 s, past the 0.25 s clip. The earlier reopening must not keep a new close from
        // finishing.
        world.Step(6, 0.0625f);
        EXPECT_FALSE(Shown());
    }
}

TEST_F(PanelBehaviour, ACloseClipThatCannotPlayHidesAtOnce) {
    LoadOne({.closeAnimation = true, .withCloseClip = false});
    panel->Close();
    EXPECT_FALSE(Shown()) << "hidden in the very call";
    EXPECT_FALSE(clips->IsPlaying());
}

TEST_F(PanelBehaviour, OnCloseRunsOnceBeforeThePanelIsHidden) {
    for (bool animated : {false, true}) {
        LoadOne({.name = animated ? "Animated" : "Plain", .closeAnimation = animated});
        std::vector<std::string> calls;
        // Each entry also notes the panel's state at the moment of the call. "first shown opaque"
        // means the listener ran while the object was active and before a plain close set the
        // alpha to 0.
        auto record = [&](std::string name) {
            return Engine::Delegate<>([&, name] {
                calls.push_back(name + (Shown() ? " shown" : " hidden") +
                                (group->Alpha() == 1.0f ? " opaque" : ""));
            });
        };
        group->SetAlpha(1.0f);
        panel->OnClose.Add(record("first"));
        panel->OnClose.Add(record("second"));
        // Changes the listener list while it is being run: the new listener must neither run in
        // this close nor remain for the next one.
        panel->OnClose.Add(Engine::Delegate<>([&] { panel->OnClose.Add(record("added while closing")); }));
        panel->Close();
        EXPECT_EQ(calls, (std::vector<std::string>{"first shown opaque", "second shown opaque"})) << animated;
        EXPECT_TRUE(panel->OnClose.Empty()) << "listeners added while closing are dropped";
        // Gives the animated close time to finish before the panel is opened again.
        world.Step(30);
        panel->Open();
        panel->Close();
        EXPECT_EQ(calls.size(), 2u) << "a second close runs none of them";
    }
}

TEST_F(PanelBehaviour, ClosingAnInactivePanel) {
    struct Case {
        const char* name;
        bool animated;
    } cases[] = {{"PlainInactive", false}, {"AnimatedInactive", true}};
    for (const Case& c : cases) {
        LoadOne({.name = c.name, .active = false, .closeAnimation = c.animated});
        group->SetAlpha(0.6f);
        int runs = 0;
        panel->OnClose.Add(Engine::Delegate<>([&] { ++runs; }));
        panel->Close();
        EXPECT_EQ(runs, 1) << c.name;
        EXPECT_FALSE(Shown()) << c.name;
        EXPECT_FALSE(clips->IsPlaying()) << c.name << ": no clip plays on an inactive panel";
        world.Step(30);
        EXPECT_FALSE(Shown()) << c.name;
        // A plain close writes alpha 0 even on an inactive panel. An animated one leaves the alpha
        // to its clip, and as no clip plays here, 0.6 remains.
        EXPECT_EQ(group->Alpha(), c.animated ? 0.6f : 0.0f) << c.name;
    }
}

// The counter sits in PopupPanel's override, so it rises only if the backdrop button calls Close
// virtually.
TEST_F(PanelBehaviour, CloseOutsideClosesThroughTheMostDerivedCloseOnce) {
    LoadOne({.closeOutside = true});
    Tap({540, 960});
    EXPECT_EQ(panel->closes, 1);
    EXPECT_FALSE(Shown());
    Tap({540, 960});
    EXPECT_EQ(panel->closes, 1) << "the backdrop went with the panel";

    panel->Open();  // enabled again: wired again, once
    Tap({540, 960});
    EXPECT_EQ(panel->closes, 2);
    // The last tap hid the panel, so this enables it, and the next two calls disable and enable it
    // again. A click listener left from an earlier enable would push the count past 3.
    panel->Owner().SetActive(true);
    panel->Owner().SetActive(false);
    panel->Owner().SetActive(true);
    Tap({540, 960});
    EXPECT_EQ(panel->closes, 3) << "after disable and enable, one click still closes once";
}

TEST_F(PanelBehaviour, CloseOutsideNotEnabledLeavesTheBackdropAlone) {
    LoadOne({.closeOutside = false});
    Tap({540, 960});
    EXPECT_EQ(panel->closes, 0);
    EXPECT_TRUE(Shown());
}

TEST_F(PanelBehaviour, ClosingAPanelBeingDestroyedOnlyRunsOnClose) {
    LoadOne({.closeAnimation = false});
    group->SetAlpha(1.0f);
    int runs = 0;
    panel->OnClose.Add(Engine::Delegate<>([&] { ++runs; }));
    // The world is not stepped after this, so the panel can still be called and read while its
    // destruction is pending.
    Engine::Destroy(panel->Owner());
    panel->Close();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(panel->OnClose.Empty());
    EXPECT_TRUE(Shown()) << "nothing more happens to a destroyed panel";
    EXPECT_EQ(group->Alpha(), 1.0f);
}

TEST_F(PanelBehaviour, TheCloseRoutineStopsWithItsPanel) {
    LoadOne({.closeAnimation = true, .clipSeconds = 0.5f});
    panel->Close();
    // Deactivating the object stops the close routine for good; activating it again does not
    // resume it.
    panel->Owner().SetActive(false);  // someone else hides it meanwhile
    panel->Owner().SetActive(true);
    world.Step(60);
    EXPECT_TRUE(Shown()) << "the stopped routine does not hide it later";
}

TEST_F(PanelBehaviour, MissingPartsAreReportedNotCrashed) {
    // Without the canvas group there is no alpha to set. Opening and closing must still switch the
    // object on and off, and the missing part is reported in the log.
    LoadOne({.active = false, .withPopupGroup = false});
    panel->Open();
    EXPECT_TRUE(Shown());
    panel->Close();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "has no popup canvas group"));
}

}  // namespace
}  // namespace PanelTests
