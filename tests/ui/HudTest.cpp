// The gameplay display: level number, demolition bar and screws left, the booster buttons that
// come and go with it, and the tutorial hand of the first level.

#include <gtest/gtest.h>

#include <string>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "engine/input/SimulatedTouch.h"
#include "engine/input/Touch.h"
#include "engine/render/Camera.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/flow/GameSceneController.h"
#include "ui/BoosterButtonsPanel.h"
#include "ui/CanvasFixture.h"
#include "ui/DemolitionGameplayPanel.h"
#include "ui/MapPanel.h"
#include "ui/PanelManager.h"
#include "ui/ProgressBarUI.h"
#include "ui/ScenarioInstructionPanel.h"
#include "ui/TutorialHandPanel.h"

namespace UiTests {
namespace {

using CoreTemplate::Scripts::DemolishData;
using CoreTemplate::Scripts::DemolishEventBus;
using CoreTemplate::Scripts::DemolishEventType;
using Game::UI::DemolitionGameplayPanel;

const std::string& Text(Engine::SceneObject& object) {
    return object.GetComponent<Engine::RichTextLabel>()->Text();
}

class HudTest : public CanvasFixture {
protected:
    void Play(const LevelSetup& setup = {}) {
        Load(setup);
        Tap(*Get<Game::UI::MapPanel>().PlayLevelButton());
        ASSERT_TRUE(Shown(Get<DemolitionGameplayPanel>()));
    }
    Engine::SceneObject& ScrewsLabel() { return Object("SafeArea/DemolitionGameplayPanel/Screws/Text"); }
    Engine::UiRect& BarMask() {
        return *Object("SafeArea/DemolitionGameplayPanel/ProgressBar/Fill").GetComponent<Engine::UiRect>();
    }
};

TEST_F(HudTest, ShowsTheLevelNumberAndFollowsTheDemolitionProgress) {
    Play(LevelSetup().Level(4).Displayed(12));
    EXPECT_EQ(Text(Object("SafeArea/DemolitionGameplayPanel/LevelBadge/Text")), "Level 12");
    const float fullWidth = Get<Game::UI::ProgressBarUI>().BarWidth();
    EXPECT_GT(fullWidth, 0.0f);
    EXPECT_NEAR(BarMask().Size().x, 0.0f, 1e-3f) << "the bar starts empty";
    EXPECT_EQ(Text(ScrewsLabel()), "<color=#44DB45>0</color> screw left") << "no structure: nothing to count";

    // One screw singular, two and more plural, none singular again.
    struct Case {
        DemolishData data;
        std::string text;
    } cases[] = {
        {{0.0f, 5, 0}, "<color=#44DB45>5</color> screws left"},
        {{0.6f, 5, 3}, "<color=#44DB45>2</color> screws left"},
        {{0.8f, 5, 4}, "<color=#44DB45>1</color> screw left"},
        {{1.0f, 5, 5}, "<color=#44DB45>0</color> screw left"},
    };
    // The bar glides to each new value (the HUD's bar has a fill rate) and lands exactly on it.
    float shown = 0.0f;
    for (const Case& c : cases) {
        DemolishEventBus::Publish(DemolishEventType::DemolishProgressChanged, c.data);
        EXPECT_EQ(Text(ScrewsLabel()), c.text) << c.data.ConnectorsDestroyedCout << " of 5 destroyed";
        EXPECT_NEAR(BarMask().Size().x, fullWidth * shown, 1e-3f) << "no jump to " << c.data.Progress;
        float previous = BarMask().Size().x;
        for (int frame = 0; frame < 90; ++frame) {
            World().Step(1, 1.0f / 60.0f);
            const float width = BarMask().Size().x;
            ASSERT_GE(width, previous - 1e-3f) << "the bar only grows on its way to " << c.data.Progress;
            ASSERT_LE(width, fullWidth * c.data.Progress + 1e-3f) << "never past " << c.data.Progress;
            previous = width;
        }
        EXPECT_NEAR(BarMask().Size().x, fullWidth * c.data.Progress, 1e-3f) << "bar at " << c.data.Progress;
        shown = c.data.Progress;
    }
    EXPECT_EQ(ReportErrors(), 0u);
}

// The loader stores the next load's number as soon as the level is in, after the map has started;
// the gameplay display starts later, at play, and still names the level the map named.
TEST_F(HudTest, LevelNumberStaysTheOneTheMapShowedAfterTheLoaderAdvances) {
    for (std::int32_t displayed : {1, 7}) {
        Load(LevelSetup().Displayed(displayed));
        auto& loader = Get<PlacedLevelSceneController>();
        loader.CompleteLoad();
        ASSERT_EQ(Engine::Preferences::GetInt(Game::Flow::GameSceneController::LevelToLoadDisplayedKey, 0),
                  displayed)
            << "a load stores nothing: the number moves when a won level is left";
        ASSERT_EQ(loader.LevelToLoadDisplayed(), displayed) << "the loaded level keeps its own number";
        const std::string expected = std::to_string(displayed);
        EXPECT_EQ(Text(Object("MenuArea/MainMenuPanel/MapPanel/MapScroll/MapContent/MarkersArea/LevelsList/"
                              "PlayLevelButton/Label")),
                  "LEVEL " + expected);
        Tap(*Get<Game::UI::MapPanel>().PlayLevelButton());
        EXPECT_EQ(Text(Object("SafeArea/DemolitionGameplayPanel/LevelBadge/Text")), "Level " + expected);
    }
}

// The bar's full width is what its mask measured when the bar was made; the progress scales it
// without clamping.
TEST_F(HudTest, ProgressBarSizesItsMaskFromTheMeasuredWidth) {
    Load(LevelSetup().With(R"({"id": "barCanvas", "name": "BarCanvas", "components": [
          {"type": "Engine.Canvas"}, {"type": "Engine.UiRect"}], "children": [
          {"name": "Bar", "components": [
             {"type": "Engine.UiRect", "fields": {"sizeDelta": [400, 40]}},
             {"type": "Game.UI.ProgressBarUI", "fields": {"maskRectTransform": "barMask"}}], "children": [
             {"id": "barMask", "name": "Mask", "components": [
                {"type": "Engine.UiRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                                                     "sizeDelta": [400, 0]}}]}]}]})"));
    Game::UI::ProgressBarUI* bar = nullptr;
    for (Game::UI::ProgressBarUI* candidate :
         World().GetWorld().FindAll<Game::UI::ProgressBarUI>(Engine::Include::Inactive)) {
        if (candidate->Owner().Name() == "Bar")
            bar = candidate;
    }
    ASSERT_NE(bar, nullptr);
    Engine::UiRect& mask = *bar->Owner().FindChild("Mask")->GetComponent<Engine::UiRect>();
    struct Case {
        float progress;
        float width;
    } cases[] = {{0.5f, 200.0f}, {0.0f, 0.0f}, {1.0f, 400.0f}, {1.5f, 600.0f}, {0.25f, 100.0f}};
    for (const Case& c : cases) {
        bar->SetProgress(c.progress);
        EXPECT_NEAR(mask.Size().x, c.width, 1e-3f) << "progress " << c.progress;
    }
}

// The booster buttons open with the HUD and close after the HUD's own close steps, its OnClose
// listeners included.
TEST_F(HudTest, BoosterButtonsOpenWithTheHudAndCloseAfterIt) {
    Play();
    auto& boosters = Get<Game::UI::BoosterButtonsPanel>();
    EXPECT_TRUE(Shown(boosters));
    bool boostersShownDuringClose = false;
    auto& hud = Get<DemolitionGameplayPanel>();
    hud.OnClose.Add(Engine::Delegate<>([&] { boostersShownDuringClose = Shown(boosters); }));
    hud.Close();
    EXPECT_TRUE(boostersShownDuringClose) << "boosters were closed before the HUD's OnClose ran";
    EXPECT_FALSE(Shown(hud));
    EXPECT_FALSE(Shown(boosters));
    EXPECT_EQ(ReportErrors(), 0u);
}

// Camera at (0, 10, -20). Connectors at (3, 10, 50) and (1, 12, -19) are 3.0 and 2.24 away in the
// x-y plane: the hand points at the second, though the first is listed first. One at (0.5, 10, 80)
// is the nearest in the plane (0.5) and by far the farthest in space: the depth is ignored. A static
// connector right in line with the camera (0 away) is no screw and never chosen.
TEST_F(HudTest, TutorialHandPointsAtTheConnectorNearestInTheXYPlane) {
    struct Connector {
        const char* name;
        glm::vec3 position;
    };
    struct Case {
        std::vector<Connector> connectors;
        glm::vec3 expected;
    } cases[] = {
        {{{"Far", {3, 10, 50}}, {"Near", {1, 12, -19}}}, {1, 12, -19}},
        {{{"Far", {3, 10, 50}}, {"Near", {1, 12, -19}}, {"Deep", {0.5f, 10, 80}}}, {0.5f, 10, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.connectors.size()) + " connectors");
        // Held still, so that where a connector was when the hand started is where it is now.
        std::string objects =
            R"({"prefab": "prefabs/structures/static-connector.json", "overrides": {"name": "Static",
                "transform": {"position": [0, 10, 30]}}})";
        for (const Connector& connector : c.connectors) {
            objects += R"(, {"prefab": "prefabs/structures/connector.json", "overrides": {"name": ")" +
                       std::string(connector.name) + R"(", "transform": {"position": [)" +
                       std::to_string(connector.position.x) + ", " + std::to_string(connector.position.y) +
                       ", " + std::to_string(connector.position.z) +
                       R"(]}, "components": {"Engine.RigidBody": {"fields": {"isKinematic": true}}}}})";
        }
        Play(LevelSetup().Level(1).With(objects));
        auto& hand = Get<Game::UI::TutorialHandPanel>();
        ASSERT_TRUE(Shown(hand)) << "play on the first level shows the hand";
        World().Step();

        const Engine::Camera& camera = *Engine::Camera::Main();
        auto placement = [&](glm::vec3 point) {
            const glm::vec3 viewport = camera.WorldToViewportPoint(point);
            return glm::vec2(viewport.x * 1080.0f, viewport.y * 1920.0f);
        };
        const glm::vec2 placed = hand.Owner().GetComponent<Engine::UiRect>()->AnchoredPosition();
        const glm::vec2 expected = placement(c.expected);
        for (const Connector& other : c.connectors) {
            if (other.position != c.expected) {
                ASSERT_GT(glm::distance(placement(other.position), expected), 1.0f) << other.name << " apart";
            }
        }
        EXPECT_NEAR(placed.x, expected.x, 1e-2f);
        EXPECT_NEAR(placed.y, expected.y, 1e-2f);
        EXPECT_TRUE(hand.Owner().GetComponent<Engine::ClipAnimation>()->IsPlaying(
            Game::UI::TutorialHandPanel::TutoAnimName));
    }
}

// The hand shows only on the first level, and goes in the same call as the instruction panel:
// the player's first touch dismisses both. Its tap clip starts again whenever it ends.
TEST_F(HudTest, TutorialHandShowsOnTheFirstLevelUntilTheInstructionCloses) {
    struct Case {
        std::int32_t level;
        bool hand;
    } cases[] = {{1, true}, {2, false}, {3, false}};
    for (const Case& c : cases) {
        Play(LevelSetup().Level(c.level));
        auto& hand = Get<Game::UI::TutorialHandPanel>();
        EXPECT_EQ(Shown(hand), c.hand) << "level " << c.level;
        if (!c.hand)
            continue;
        auto& clip = *hand.Owner().GetComponent<Engine::ClipAnimation>();
        Wait(2.0f);
        EXPECT_TRUE(clip.IsPlaying(Game::UI::TutorialHandPanel::TutoAnimName)) << "the tap loops";

        auto& instruction = Get<Game::UI::ScenarioInstructionPanel>();
        instruction.SetText("Unscrew every bolt");
        instruction.Open();
        World().Step();
        Engine::Touch::Get().Simulated().Down(0, {540.0f, 900.0f});
        World().Step();
        EXPECT_FALSE(Shown(instruction));
        EXPECT_FALSE(Shown(hand)) << "the hand closes with the instruction";
        Engine::Touch::Get().Simulated().Up(0);
        World().Step();
        EXPECT_EQ(ReportErrors(), 0u);
    }
}

}  // namespace
}  // namespace UiTests
