// The shipped booster panels (content/prefabs/ui/booster-panels.json) on the level canvas, with the
// shipped booster controller, the booster inventory service and a recording advertising backend.
// Every button is pressed by a simulated finger at the button's place on the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ServiceLocator.h"
#include "core/events/BusRecorder.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/scene/Instantiate.h"
#include "engine/sdk/RecordingAdMediation.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiRect.h"
#include "game/boosters/BoosterFixture.h"
#include "ui/BoosterButtonsPanel.h"

namespace Game::UI::Testing {
namespace {

using CoreTemplate::Scripts::PerksEventBus;
using CoreTemplate::Scripts::PerksEventType;
using CoreTemplate::Scripts::PerksSaveData;
using CoreTemplate::Scripts::PerksSaveManager;
using CoreTemplate::Scripts::ServiceLocator;
using Engine::LogLevel;
using PerksRecorder = CoreTests::BusRecorder<PerksEventType>;

constexpr const char* PanelsPrefab = "prefabs/ui/booster-panels.json";

// Puts the shipped panels on the base fixture's level canvas and leaves the button panel open,
// with a clear spot of ground to tap. The panel and button pointers refer to objects of the scene
// and own nothing.
class BoosterPanelsTest : public Game::Boosters::Testing::BoosterTest {
protected:
    BoosterPanelsTest() {
        // Subscriptions left on the static bus by an earlier test would otherwise react to this
        // one's events.
        PerksEventBus::Clear();
        auto recording = std::make_unique<Engine::RecordingAdMediation>();
        // Taken before the move, after which `recording` is empty and the mediation owns the
        // backend.
        ads = recording.get();
        Engine::AdMediation::SetCurrent(std::move(recording));
        // Registered before the panels exist, so they start with this inventory; a new one per
        // test also gives each test the starting stock of 3 bombs and 1 hint.
        ServiceLocator::RegisterService<PerksSaveManager>(std::make_shared<PerksSaveManager>());
        CreateGround();

        // Under the level canvas, beside the overlays.
        Engine::SceneObject& canvas = *overlays.ring->Owner().Parent();
        Engine::SceneObject& root =
            Engine::Instantiate(Engine::Template::Prefab(PanelsPrefab), &canvas.GetTransform());
        panel = root.GetComponent<BoosterButtonsPanel>();
        // The message and the reward panel may be inactive until they are needed, and a plain
        // search could miss them.
        message = root.GetComponentInChildren<BoostersMessagePanel>(Engine::Include::Inactive);
        reward = root.GetComponentInChildren<BoosterRewardPanel>(Engine::Include::Inactive);
        EXPECT_TRUE(panel && message && reward) << PanelsPrefab << " lacks one of its three panels";
        for (BoosterButton* button : root.GetComponentsInChildren<BoosterButton>(Engine::Include::Inactive))
            (button->Owner().Name() == "BombButton" ? bombButton : hintButton) = button;
        EXPECT_TRUE(bombButton && hintButton) << PanelsPrefab << " lacks a booster button";
        Start();
        panel->Open();
        world.Step();

        // Worked out after the panels are open and stepped, so the check below tests the point
        // against the interface as the player sees it. A covered point would send scene taps to a
        // button.
        groundPoint = ScreenPointOfWorld({1.0f, 0.0f, -1.0f});
        EXPECT_FALSE(Engine::EventSystem::Get().IsOverElement(groundPoint))
            << "the ground point is clear of the UI";
        EXPECT_NE(AimedAt(groundPoint), nullptr) << "the ground point sees the ground";
    }
    // Runs before the base fixture is torn down, so the backend and the bus subscriptions are gone
    // before the world is.
    ~BoosterPanelsTest() override {
        Engine::AdMediation::SetCurrent(nullptr);
        PerksEventBus::Clear();
    }

    // Returns a reference into the registered service, so a change made through it is what the
    // panels see.
    static PerksSaveData& Inventory() {
        return ServiceLocator::GetService<PerksSaveManager>().PerksSaveData();
    }
    /// Sets the held counts (the adjustments publish, so the labels follow).
    static void Hold(std::int32_t bombs, std::int32_t hints) {
        // The calls take a difference, not a target: with 3 bombs held, asking for 0 adjusts by
        // -3.
        Inventory().AdjustBombsCount(bombs - Inventory().Bombs());
        Inventory().AdjustHintsCount(hints - Inventory().Hint());
    }

    /// A finger taps the middle of `component`'s rectangle on the screen.
    void TapOn(const Engine::Component& component) {
        const Engine::UiRect* rect = component.Owner().GetComponent<Engine::UiRect>();
        // A failed assertion leaves only this helper; the calling test carries on without the tap.
        ASSERT_NE(rect, nullptr) << component.Owner().Path();
        Tap(rect->ScreenRect().Center());
    }

    // A panel counts as shown when it and its parents are active and its canvas group is fully
    // opaque, so one that is still fading does not pass.
    static bool Shown(const Panel& shown) {
        const auto* group = shown.Owner().GetComponent<Engine::CanvasGroup>();
        return shown.Owner().ActiveInHierarchy() && group && group->Alpha() == 1.0f;
    }
    std::string BombLabel() const { return bombButton->CountText()->Text(); }
    std::string HintLabel() const { return hintButton->CountText()->Text(); }
    // Counts over the world's whole log, so a test that repeats an action has to compare with an
    // earlier count.
    std::size_t Infos(const std::string& line) { return world.Logs().Count(LogLevel::Info, line); }
    static std::size_t Published(const PerksRecorder& recorder, PerksEventType type) {
        return static_cast<std::size_t>(std::count(recorder.events.begin(), recorder.events.end(), type));
    }

    Engine::RecordingAdMediation* ads = nullptr;
    BoosterButtonsPanel* panel = nullptr;
    BoostersMessagePanel* message = nullptr;
    BoosterRewardPanel* reward = nullptr;
    BoosterButton* bombButton = nullptr;
    BoosterButton* hintButton = nullptr;
    glm::vec2 groundPoint{0.0f};
};

TEST_F(BoosterPanelsTest, WithThreeBombsOneTapAimsAndTheNextSceneTapThrowsOneBomb) {
    ASSERT_EQ(Inventory().Bombs(), 3);
    EXPECT_EQ(BombLabel(), "3");
    EXPECT_EQ(HintLabel(), "1");
    // Listens to the two spending events only, so the list shows what was used and in which order.
    PerksRecorder perks({PerksEventType::UseBomb, PerksEventType::UseHint});

    TapOn(*bombButton);
    EXPECT_TRUE(Shown(*message)) << "the aiming message opens at the tap";
    EXPECT_EQ(message->Text(), "Tap to throw bomb");
    EXPECT_FALSE(booster->IsBombAiming()) << "aiming waits 0.1 s";
    EXPECT_EQ(Infos("start aiming"), 1u);
    world.StepSeconds(0.1f);
    ASSERT_TRUE(booster->IsBombAiming());

    Tap(groundPoint);
    EXPECT_EQ(Bombs().size(), 1u) << "one bomb in flight";
    EXPECT_FALSE(message->Owner().ActiveInHierarchy()) << "the message closed";
    EXPECT_EQ(perks.events, std::vector<PerksEventType>{PerksEventType::UseBomb});
    EXPECT_EQ(Inventory().Bombs(), 2);
    EXPECT_EQ(BombLabel(), "2");
    EXPECT_FALSE(booster->IsBombAiming());
    EXPECT_EQ(Infos("Throw bomb"), 1u);

    // The next scene tap throws nothing more.
    Tap(groundPoint);
    // Gives the bomb time to finish. The empty list and the unchanged stock then show that the
    // second tap neither threw nor spent one.
    world.StepSeconds(1.0f);
    EXPECT_TRUE(Bombs().empty());
    EXPECT_EQ(Inventory().Bombs(), 2);
}

TEST_F(BoosterPanelsTest, ASecondTapOnTheBombButtonCancelsAimingAndThrowsNothing) {
    TapOn(*bombButton);
    // Slightly more than the 0.1 s that aiming waits.
    world.StepSeconds(0.12f);
    ASSERT_TRUE(booster->IsBombAiming());

    // The finger lands on the button, over the ground behind it: the UI has it, not the bomb.
    TapOn(*bombButton);
    EXPECT_EQ(Infos("cancel aiming"), 1u);
    EXPECT_FALSE(booster->IsBombAiming());
    EXPECT_FALSE(message->Owner().ActiveInHierarchy());
    EXPECT_TRUE(Bombs().empty()) << "no bomb thrown through the button";
    // A bomb is spent by the throw and not by starting to aim, so cancelling has nothing to give
    // back.
    EXPECT_EQ(Inventory().Bombs(), 3);
    EXPECT_EQ(BombLabel(), "3");

    Tap(groundPoint);
    EXPECT_TRUE(Bombs().empty()) << "a scene tap after the cancel throws nothing";
}

TEST_F(BoosterPanelsTest, OutOfBombsTheRewardPanelPaysThreeBombsOnlyForAWatchedAdvertisement) {
    // Bombs start at 0 in each case, so `bombs` is also the amount paid: 3 for a reported reward,
    // otherwise 0. `requests` stays 0 when no advertisement is ready, and it is 1 in the last case
    // because closing the offer asks for none.
    struct Case {
        std::string name;
        bool closeFirst;  // the offer is closed with its close button once and offered again
        bool ready;       // the SDK has an advertisement ready
        bool watched;     // the SDK reports the reward earned
        std::int32_t bombs;
        std::size_t requests;
    } cases[] = {
        {"watched to the end", false, true, true, 3, 1},
        {"closed before the end", false, true, false, 0, 1},
        {"none ready", false, false, false, 0, 0},
        {"closed, offered again, watched", true, true, true, 3, 1},
    };
    for (const Case& c : cases) {
        // The cases share one world and one backend, so stock, recorded requests and readiness are
        // set again for each of them.
        Hold(0, 1);
        ads->Clear();
        ads->SetRewardedReady(c.ready);
        EXPECT_EQ(BombLabel(), "0") << c.name;
        // Remembered because the log still holds the offers of the earlier cases.
        const std::size_t offers = Infos("show reward to get more bombs");

        TapOn(*bombButton);
        ASSERT_TRUE(Shown(*reward)) << c.name << ": the offer opens";
        if (c.closeFirst) {
            // The path is looked up below the reward panel's own transform, so the prefab has to
            // keep these two names.
            TapOn(*reward->Owner().GetTransform().Find("Card/CloseButton"));
            EXPECT_FALSE(reward->Owner().ActiveInHierarchy()) << c.name << ": closed by its close button";
            TapOn(*bombButton);
            ASSERT_TRUE(Shown(*reward)) << c.name << ": offered again";
        }
        EXPECT_EQ(Infos("show reward to get more bombs"), offers + (c.closeFirst ? 2u : 1u)) << c.name;
        // Twice the aiming wait, so a start of aiming set off by the tap would have shown by now.
        world.StepSeconds(0.2f);
        EXPECT_FALSE(booster->IsBombAiming()) << c.name << ": no aiming without a bomb";

        TapOn(*reward->RewardButton());
        ASSERT_EQ(ads->Requests().size(), c.requests) << c.name;
        if (c.requests > 0) {
            EXPECT_EQ(ads->Requests().front(), (Engine::AdRequest{Engine::AdKind::Rewarded, "default"}))
                << c.name;
            EXPECT_TRUE(Shown(*reward)) << c.name << ": the offer stays while the advertisement plays";
            // Plays the part of the SDK's answer: true means the reward was earned, false that the
            // advertisement was closed early. With no advertisement ready there is no request to
            // answer, and the offer closes at the tap itself.
            ASSERT_TRUE(ads->CompleteRewarded(c.watched)) << c.name;
            world.Step();
        }
        EXPECT_FALSE(reward->Owner().ActiveInHierarchy()) << c.name << ": the offer closed";
        EXPECT_EQ(Inventory().Bombs(), c.bombs) << c.name;
        EXPECT_EQ(BombLabel(), std::to_string(c.bombs)) << c.name;
    }
}

// This panel's world holds no level to solve, so no hint can be shown: a held hint is kept and the
// message says so; with none held a tap adds one. (A hint shown on a real level: HintTest.)
TEST_F(BoosterPanelsTest, TheHintButtonKeepsAHintWithNothingToShowOrAddsOneWhenNoneIsHeld) {
    struct Case {
        std::int32_t held;
        std::int32_t after;
        bool message;
    } cases[] = {{2, 2, true}, {0, 1, false}};
    for (const Case& c : cases) {
        Hold(3, c.held);
        message->Close();
        world.Step();
        const std::string name = std::to_string(c.held) + " hints";
        EXPECT_EQ(HintLabel(), std::to_string(c.held)) << name;
        PerksRecorder perks({PerksEventType::UseHint});
        TapOn(*hintButton);
        world.Step();
        EXPECT_EQ(Inventory().Hint(), c.after) << name;
        EXPECT_EQ(HintLabel(), std::to_string(c.after)) << name;
        EXPECT_TRUE(perks.events.empty()) << name << ": no hint was shown";
        EXPECT_EQ(message->Owner().ActiveInHierarchy(), c.message) << name;
        if (c.message) {
            EXPECT_EQ(message->Text(), BoosterButtonsPanel::NoWinMessage) << name;
        }
        EXPECT_FALSE(panel->HintPending()) << name;
    }
}

TEST_F(BoosterPanelsTest, AfterThePanelWasShownSeveralTimesOneTapStillRunsOneHandler) {
    for (int round = 0; round < 3; ++round) {
        panel->Close();
        world.Step();
        ASSERT_FALSE(panel->Owner().ActiveInHierarchy());
        panel->Open();
        world.Step();
    }
    PerksRecorder perks({PerksEventType::UseBomb, PerksEventType::UseHint});

    TapOn(*bombButton);
    EXPECT_EQ(Infos("start aiming"), 1u) << "one tap, one start";
    world.StepSeconds(0.12f);
    ASSERT_TRUE(booster->IsBombAiming());
    Tap(groundPoint);
    EXPECT_EQ(Bombs().size(), 1u);
    EXPECT_EQ(Inventory().Bombs(), 2) << "one throw, one bomb";

    // With nothing to show the hint is kept; one tap still runs one handler, which answered once.
    Hold(Inventory().Bombs(), 0);
    TapOn(*hintButton);
    EXPECT_EQ(Inventory().Hint(), 1) << "one tap with none held, one hint added";
    EXPECT_EQ(perks.events, (std::vector<PerksEventType>{PerksEventType::UseBomb}));
}

}  // namespace
}  // namespace Game::UI::Testing
