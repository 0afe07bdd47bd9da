/*
 * Drives named clips that move a popup's alpha and scale, and checks the values after a known
 * number of frames. The fixture builds one popup with an opening and a closing clip; each test
 * starts a clip with Play, advances the world by fixed steps, then reads the canvas group and the
 * transform. The tests also cover switching clips, refused or interrupted playback, and which
 * clock drives a clip.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/ClipAnimation.h"
#include "engine/ui/UiFixture.h"

namespace UiTests {
namespace {

class ClipAnimationPlayback : public UiFixture {
protected:
    void SetUp() override {
        // The base fixture goes first because the popup is built with its helpers.
        UiFixture::SetUp();
        popup = &Element("Popup", {540, 960}, {600, 400}).Owner();
        group = &popup->AddComponent<Engine::CanvasGroup>();
        clips = &popup->AddComponent<Engine::ClipAnimation>();
        // Opening takes 0.5 s, with alpha 0 to 1 and scale 0.5 to 1; closing takes 0.25 s, with
        // alpha 1 to 0 and scale 1 to 0.8.
        clips->AddClip({"OpenPopup", 0.5f, true, 0.0f, 1.0f, true, 0.5f, 1.0f});
        clips->AddClip({"ClosePopup", 0.25f, true, 1.0f, 0.0f, true, 1.0f, 0.8f});
    }
    void TearDown() override {
        // The time scale is global state, so a test that pauses the game would otherwise leave it
        // paused for the next one.
        Engine::Time::SetTimeScale(1.0f);
        UiFixture::TearDown();
    }
    static constexpr float Frame = 1.0f / 16.0f;  // exact in binary, so clip ends fall on frames
    float Scale() const { return popup->GetTransform().LocalScale().x; }

    Engine::SceneObject* popup = nullptr;
    Engine::CanvasGroup* group = nullptr;
    Engine::ClipAnimation* clips = nullptr;
};

TEST_F(ClipAnimationPlayback, AlphaAndScaleMoveOverTheDuration) {
    ASSERT_TRUE(clips->Play("OpenPopup"));
    EXPECT_EQ(group->Alpha(), 0.0f) << "the first values apply at once";
    EXPECT_EQ(Scale(), 0.5f);
    EXPECT_TRUE(clips->IsPlaying());
    EXPECT_TRUE(clips->IsClipEnabled("OpenPopup"));
    EXPECT_FALSE(clips->IsClipEnabled("ClosePopup"));

    struct Checkpoint {
        int frames;  // of 0.05 s each, since the previous checkpoint
        float alpha, scale;
        bool playing;
    } checkpoints[] = {
        {2, 0.2f, 0.6f, true}, {3, 0.5f, 0.75f, true}, {4, 0.9f, 0.95f, true}, {1, 1.0f, 1.0f, false}};
    // Two frames make 0.1 s of 0.5 s, a fraction of 0.2: alpha 0.2 and scale 0.5 + 0.5 × 0.2 =
    // 0.6. The counts add up to 10 frames, exactly the duration, where playing turns false.
    for (const Checkpoint& c : checkpoints) {
        world.Step(c.frames, 0.05f);
        EXPECT_NEAR(group->Alpha(), c.alpha, 1e-4f);
        EXPECT_NEAR(Scale(), c.scale, 1e-4f);
        EXPECT_EQ(clips->IsPlaying(), c.playing);
        EXPECT_EQ(clips->IsClipEnabled("OpenPopup"), c.playing);
    }
    world.Step(3, Frame);
    EXPECT_EQ(group->Alpha(), 1.0f) << "an ended clip leaves its end values";
}

TEST_F(ClipAnimationPlayback, PlayingAnotherClipDisablesTheFirst) {
    clips->Play("OpenPopup");
    world.Step(2, 0.05f);
    ASSERT_TRUE(clips->Play("ClosePopup"));
    EXPECT_TRUE(clips->IsPlaying());
    EXPECT_FALSE(clips->IsClipEnabled("OpenPopup"));
    EXPECT_TRUE(clips->IsClipEnabled("ClosePopup"));
    // Alpha stood near 0.2 after two frames of opening, so 1 shows that nothing is blended from
    // the old clip.
    EXPECT_EQ(group->Alpha(), 1.0f) << "the close clip starts from its own first values";
    clips->SetClipEnabled("ClosePopup", false);
    EXPECT_FALSE(clips->IsPlaying());
    EXPECT_EQ(clips->ClipTime(), 0.0f);
}

TEST_F(ClipAnimationPlayback, WhatCannotPlay) {
    EXPECT_TRUE(clips->HasClip("OpenPopup"));
    EXPECT_FALSE(clips->HasClip("Bounce"));
    EXPECT_FALSE(clips->Play("Bounce"));
    EXPECT_FALSE(clips->IsPlaying());

    popup->SetActive(false);
    EXPECT_FALSE(clips->Play("OpenPopup")) << "an inactive object plays nothing";
    popup->SetActive(true);

    clips->Play("OpenPopup");
    world.Step(2, 0.05f);
    popup->SetActive(false);
    EXPECT_FALSE(clips->IsPlaying()) << "deactivating stops the clip";
    // Taken after the stop; a resumed clip would add 0.2 in the two frames below.
    const float alpha = group->Alpha();
    popup->SetActive(true);
    world.Step(2, 0.05f);
    EXPECT_EQ(group->Alpha(), alpha) << "and it does not resume by itself";

    clips->AddClip({"Snap", 0.0f, true, 0.3f, 0.7f, false, 1.0f, 1.0f});
    EXPECT_TRUE(clips->Play("Snap"));
    EXPECT_FALSE(clips->IsPlaying()) << "a clip without duration jumps to its end";
    EXPECT_NEAR(group->Alpha(), 0.7f, 1e-6f);
}

TEST_F(ClipAnimationPlayback, RealTimeDrivesClipsWhileTheGameIsPaused) {
    Engine::Time::SetTimeScale(0.0f);
    clips->Play("ClosePopup");
    // Five frames are 0.3125 s, past the 0.25 s duration.
    world.Step(5, Frame);
    EXPECT_FALSE(clips->IsPlaying());
    EXPECT_EQ(group->Alpha(), 0.0f);

    clips->SetUseUnscaledTime(false);
    clips->Play("ClosePopup");
    world.Step(5, Frame);
    EXPECT_TRUE(clips->IsPlaying()) << "on game time the clip waits for the pause to end";
}

}  // namespace
}  // namespace UiTests
