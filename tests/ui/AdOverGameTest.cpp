// The advertisement placeholder over the shipped canvas, on the level map and on the gameplay HUD:
// its close button overlaps none of the game's buttons, and neither the tap that closes it nor a
// second tap at the same place right after opens anything of the game (the settings panel least of
// all). Fingers go through the simulated touch backend and the UI event system.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/sdk/LocalAdMediation.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "ui/CanvasFixture.h"
#include "ui/MapPanel.h"
#include "ui/SettingsPanel.h"

namespace UiTests {
namespace {

bool Overlap(const Engine::UiBox& a, const Engine::UiBox& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

class AdOverGameTest : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        ads = new Engine::LocalAdMediation();
        Engine::AdMediation::SetCurrent(std::unique_ptr<Engine::AdMediation>(ads));
        ads->SetPresentation(Engine::LocalAdMediation::Presentation::OnScreen);
    }
    void TearDown() override {
        Engine::AdMediation::SetCurrent(nullptr);
        CanvasFixture::TearDown();
    }
    Engine::LocalAdMediation* ads = nullptr;
};

TEST_F(AdOverGameTest, CloseButtonIsClearOfTheGamesButtonsAndTheNextTapOpensNothing) {
    struct Case {
        const char* label;
        bool inPlay;  // the map's play button tapped first: the HUD shows
    } cases[] = {{"over the level map", false}, {"over the gameplay HUD", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Load();
        if (c.inPlay)
            Tap(*Object("MenuArea/MainMenuPanel/MapPanel/MapScroll/MapContent/MarkersArea/LevelsList/"
                        "PlayLevelButton")
                     .GetComponent<Engine::Button>());
        World().Step(5);
        const std::size_t statesBefore = recorder->states.size();

        ads->ShowInterstitial("default");
        World().Step();
        ASSERT_NE(ads->CloseButton(), nullptr) << "closable at once";
        const Engine::UiBox close = ads->CloseButton()->Owner().GetComponent<Engine::UiRect>()->ScreenRect();
        int gameButtons = 0;
        for (const Engine::Button* button : World().GetWorld().FindAll<Engine::Button>()) {
            if (!button->Owner().GetScene() || button->Owner().GetScene() != canvas->GetScene() ||
                !button->Owner().ActiveInHierarchy())
                continue;
            ++gameButtons;
            EXPECT_FALSE(Overlap(close, button->Owner().GetComponent<Engine::UiRect>()->ScreenRect()))
                << button->Owner().Path() << " lies under the close button";
        }
        EXPECT_GE(gameButtons, 3) << "the screen's own buttons were looked at";

        Tap(close.Center());
        EXPECT_FALSE(ads->IsShowing()) << "the first tap closes it";
        Tap(close.Center());
        World().Step(10);
        Tap(close.Center());
        EXPECT_FALSE(Shown(Get<Game::UI::SettingsPanel>())) << "no tap opened the settings";
        EXPECT_EQ(recorder->states.size(), statesBefore) << "no tap changed the game state";
        for (const Engine::SceneObject* root : canvas->GetScene()->RootObjects()) {
            if (root->Name() == "LoadingPanel") {
                EXPECT_FALSE(root->ActiveSelf()) << "no tap restarted the level";
            }
        }
        EXPECT_EQ(ReportErrors(), 0u);
    }
}

}  // namespace
}  // namespace UiTests
