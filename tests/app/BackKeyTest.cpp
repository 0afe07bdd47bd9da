// The desktop's back key over the shipped canvas: Esc dismisses the shown pop-up the way its own
// button does, and with nothing to dismiss it pauses the game by opening the settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/BackKey.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "ui/CanvasFixture.h"
#include "ui/MapPanel.h"
#include "ui/SettingsPanel.h"
#include "ui/ShopMenuButton.h"
#include "ui/ShopPanel.h"

namespace UiTests {
namespace {

using CoreTemplate::Scripts::GameStateEventType;
using Game::UI::MapPanel;
using Game::UI::SettingsPanel;
using Game::UI::ShopPanel;

class BackKeyTest : public CanvasFixture {
protected:
    void LoadWithBackKey() {
        Load();
        World()
            .GetWorld()
            .CreateObject("BackKey", nullptr, &World().GetWorld().PersistentScene())
            .AddComponent<Boltfall::BackKey>();
        World().Step();
        recorder->states.clear();
    }
    /// Esc goes down in one frame and up in the next.
    void PressEscape() {
        Engine::Input::Get().ReportKey(Engine::Key::Escape, true);
        World().Step();
        Engine::Input::Get().ReportKey(Engine::Key::Escape, false);
        World().Step();
    }
};

// Prediction, from the main menu: Esc with nothing popped up opens the settings (the Settings
// state); Esc again confirms them as their button does (Previous) and closes them; the stand-alone
// shop is closed back to the map; the shop opened from its tab (no close button) is a screen, not a
// pop-up, so Esc pauses over it instead.
TEST_F(BackKeyTest, EscDismissesTheShownPopUpElsePausesWithTheSettings) {
    enum class Start { Menu, SettingsOpen, StandAloneShop, ShopTab };
    struct Case {
        const char* label;
        Start start;
        bool settingsShown;
        bool shopShown;
        bool mapShown;
        std::vector<GameStateEventType> states;
    } cases[] = {
        {"menu: pauses", Start::Menu, true, false, true, {GameStateEventType::Settings}},
        {"settings open: confirmed", Start::SettingsOpen, false, false, true, {GameStateEventType::Previous}},
        {"stand-alone shop: back to the map", Start::StandAloneShop, false, false, true, {}},
        {"shop tab: pauses over it", Start::ShopTab, true, true, false, {GameStateEventType::Settings}},
    };
    for (const Case& c : cases) {
        LoadWithBackKey();
        switch (c.start) {
            case Start::Menu:
                break;
            case Start::SettingsOpen:
                Tap(*Object("MenuArea/MainMenuPanel/SettingsButton").GetComponent<Engine::Button>());
                ASSERT_TRUE(Shown(Get<SettingsPanel>())) << c.label;
                break;
            case Start::StandAloneShop:
                Tap(*Object("MenuArea/MainMenuPanel/BombsPanel/AddBombs").GetComponent<Engine::Button>());
                ASSERT_TRUE(Get<ShopPanel>().IsCloseBtnVisible()) << c.label;
                break;
            case Start::ShopTab:
                Tap(*Get<Game::UI::ShopMenuButton>().Button());
                ASSERT_TRUE(Shown(Get<ShopPanel>())) << c.label;
                break;
        }
        recorder->states.clear();
        PressEscape();
        Wait(1.0f);  // past any closing clip
        EXPECT_EQ(Shown(Get<SettingsPanel>()), c.settingsShown) << c.label;
        EXPECT_EQ(Shown(Get<ShopPanel>()), c.shopShown) << c.label;
        EXPECT_EQ(Shown(Get<MapPanel>()), c.mapShown) << c.label;
        EXPECT_EQ(recorder->states, c.states) << c.label;
        EXPECT_EQ(ReportErrors(), 0u) << c.label;
    }
}

}  // namespace
}  // namespace UiTests
