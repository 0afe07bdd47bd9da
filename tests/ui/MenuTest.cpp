// The main menu: the level map with its markers and play button, the two tabs, and the shop.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"
#include "ui/CanvasFixture.h"
#include "ui/MainMenuPanel.h"
#include "ui/MapLevelIndicator.h"
#include "ui/MapMenuButton.h"
#include "ui/MapPanel.h"
#include "ui/ShopMenuButton.h"
#include "ui/ShopPanel.h"
#include "ui/TutorialHandPanel.h"

namespace UiTests {
namespace {

using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::ServiceLocator;
using Game::UI::MapPanel;
using Game::UI::ShopPanel;

// Reads the wallet from the currency save service, not from a label, so a test can check the
// stored amount and the displayed amount apart.
std::int32_t Coins() {
    return ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>()
        .CurrencySaveData()
        .Money();
}

// Gives the bomb count held by the perks save. The shop test reads it before and after a purchase
// and compares the difference.
std::int32_t Bombs() {
    return ServiceLocator::GetService<CoreTemplate::Scripts::PerksSaveManager>().PerksSaveData().Bombs();
}

// The path given must end at the object that carries the label itself: the component is looked up
// on this object, not on its children.
const std::string& Text(const Engine::SceneObject& object) {
    return object.GetComponent<Engine::RichTextLabel>()->Text();
}

using MenuTest = CanvasFixture;

// The level (3) and the displayed number (7) differ on purpose. Finding "7" on the play button and
// on the lowest marker proves that both take the displayed number.
TEST_F(MenuTest, MapStacksFiveMarkersWithTheLevelToPlayLowestAndUnlocked) {
    Load(LevelSetup().Level(3).Displayed(7));
    Engine::SceneObject& list = Object("MenuArea/MainMenuPanel/MapPanel/LevelsList");
    EXPECT_EQ(Text(Object("MenuArea/MainMenuPanel/MapPanel/LevelsList/PlayLevelButton/Label")), "LEVEL 7");

    // Sibling order: the markers, the newest first, then the play button on top of them.
    std::vector<Game::UI::MapLevelIndicator*> markers;
    // Children without an indicator, such as the play button, are passed over. The markers keep
    // their sibling order, which the height table below relies on.
    for (std::size_t i = 0; i < list.ChildCount(); ++i) {
        if (auto* marker = list.Child(i).GetComponent<Game::UI::MapLevelIndicator>())
            markers.push_back(marker);
    }
    ASSERT_EQ(markers.size(), 5u);
    // Later siblings are drawn over earlier ones, so the button has to be the very last child to
    // stay on top of the markers.
    EXPECT_EQ(&list.Child(list.ChildCount() - 1), &Get<MapPanel>().PlayLevelButton()->Owner())
        << "the play button is drawn last";

    // The heights match the sibling order, 250 units apart from the top down: index 0 is at 1350
    // and index 4 at 1350 - 4 * 250 = 350.
    const float heights[] = {1350.0f, 1100.0f, 850.0f, 600.0f, 350.0f};
    for (std::size_t i = 0; i < markers.size(); ++i) {
        Game::UI::MapLevelIndicator& marker = *markers[i];
        // With five markers this holds for index 4 alone, the one at height 350. It is the one
        // expected to be unlocked and to show its number; the four above it are locked with their
        // numbers hidden.
        const bool lowest = i == markers.size() - 1;
        EXPECT_TRUE(marker.Owner().ActiveInHierarchy()) << "marker " << i;
        EXPECT_EQ(marker.Rect()->AnchoredPosition(), glm::vec2(0.0f, heights[i])) << "marker " << i;
        EXPECT_EQ(marker.IsLocked(), !lowest) << "marker at " << heights[i];
        if (lowest) {
            EXPECT_EQ(marker.NumberText()->Text(), "7");
        }
        EXPECT_EQ(marker.NumberText()->Owner().ActiveInHierarchy(), lowest) << "number at " << heights[i];
    }
    // The list was stretched over the map.
    Engine::UiRect& listRect = *list.GetComponent<Engine::UiRect>();
    EXPECT_EQ(listRect.Rect().min, Get<MapPanel>().Owner().GetComponent<Engine::UiRect>()->Rect().min);
    EXPECT_EQ(listRect.Rect().max, Get<MapPanel>().Owner().GetComponent<Engine::UiRect>()->Rect().max);
    EXPECT_EQ(ReportErrors(), 0u);
}

// Play closes the map and the menu, shows the hand on the first level before the gameplay state
// goes out, then publishes the state of the level's kind.
TEST_F(MenuTest, PlayStartsTheLevelOfItsKindWithTheHandOnlyOnTheFirst) {
    // The third row plays level 1 as a special level. It shows that the hand depends on the level
    // number while the published state depends on the kind: the hand appears, yet GameplaySpecial
    // goes out.
    struct Case {
        std::int32_t level;
        bool isDefault;
        bool hand;
        GameStateEventType published;
    } cases[] = {{1, true, true, GameStateEventType::GameplayDefault},
                 {2, false, false, GameStateEventType::GameplaySpecial},
                 {1, false, true, GameStateEventType::GameplaySpecial},
                 {5, true, false, GameStateEventType::GameplayDefault}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.isDefault ? " default" : " special"));
        Load(LevelSetup().Level(c.level));
        // Set after loading and before the tap, so the row decides the kind whatever the load left
        // there.
        Get<MapPanel>().IsDefaultLevel = c.isDefault;
        // Filled in from inside the publication. Looking at the hand after the tap could not tell
        // whether it appeared before or after the state went out.
        bool handAtPublication = false;
        const auto listener = Engine::Delegate<GameStateEventType>(
            [&](GameStateEventType) { handAtPublication = Shown(Get<Game::UI::TutorialHandPanel>()); });
        // The listener hears the expected state only. If another one were published, the flag
        // would stay false, which a row without the hand could not notice; the comparison of the
        // recorded states below catches that.
        CoreTemplate::Scripts::GameStateEventBus::Subscribe(c.published, listener);
        // Loading already publishes the menu state, so the record is emptied to leave just what
        // the tap causes.
        recorder->states.clear();
        Tap(*Get<MapPanel>().PlayLevelButton());
        // The listener holds a reference to a local of this pass of the loop, so it has to be gone
        // from the bus before the pass ends.
        CoreTemplate::Scripts::GameStateEventBus::Unsubscribe(c.published, listener);

        EXPECT_FALSE(Shown(Get<MapPanel>()));
        EXPECT_FALSE(Shown(Get<Game::UI::MainMenuPanel>()));
        EXPECT_EQ(Shown(Get<Game::UI::TutorialHandPanel>()), c.hand);
        EXPECT_EQ(handAtPublication, c.hand) << "the hand shows before the state is published";
        // Comparing the whole list also rules out a state published twice or an extra one beside
        // it.
        EXPECT_EQ(recorder->states, std::vector<GameStateEventType>{c.published});
        EXPECT_EQ(ReportErrors(), 0u);
    }
}

TEST_F(MenuTest, MenuPublishesTheMenuStateEachTimeItIsEnabled) {
    Load();
    // Loading enables the menu once, which accounts for the first event.
    EXPECT_EQ(std::count(recorder->states.begin(), recorder->states.end(), GameStateEventType::Menu), 1);
    auto& menu = Get<Game::UI::MainMenuPanel>();
    // Each Open follows a Close, so the menu really goes from disabled to enabled. Two such rounds
    // on top of the load give 1 + 2 = 3, and closing adds nothing.
    menu.Close();
    menu.Open();
    menu.Close();
    menu.Open();
    EXPECT_EQ(std::count(recorder->states.begin(), recorder->states.end(), GameStateEventType::Menu), 3);
}

// The tabs swap the map and the shop and move the highlight; from the tab the shop's own close
// button is hidden, from the stand-alone shop button it shows and closes the shop.
TEST_F(MenuTest, TabsSwapMapAndShopAndTheShopCloseButtonShowsOnlyFromTheShopButton) {
    Load();
    auto& shop = Get<ShopPanel>();
    auto& mapTab = Get<Game::UI::MapMenuButton>();
    auto& shopTab = Get<Game::UI::ShopMenuButton>();
    EXPECT_TRUE(mapTab.IsSelected()) << "the map tab starts selected";
    EXPECT_FALSE(shopTab.IsSelected());
    EXPECT_FALSE(Shown(shop));

    Tap(*shopTab.Button());
    EXPECT_TRUE(Shown(shop));
    EXPECT_FALSE(Shown(Get<MapPanel>()));
    EXPECT_TRUE(shopTab.IsSelected());
    EXPECT_FALSE(mapTab.IsSelected());
    EXPECT_FALSE(shop.IsCloseBtnVisible()) << "opened from the tab";

    Tap(*mapTab.Button());
    EXPECT_FALSE(Shown(shop));
    EXPECT_TRUE(Shown(Get<MapPanel>()));
    EXPECT_TRUE(mapTab.IsSelected());
    EXPECT_FALSE(shopTab.IsSelected());

    // AddCoins is the stand-alone shop button. It is tapped right after the tab round, in which
    // the same shop hid its close button, so the button's visibility has to be set anew at each
    // opening.
    Tap(*Object("MenuArea/MainMenuPanel/CurrencyPanel/AddCoins").GetComponent<Engine::Button>());
    EXPECT_TRUE(Shown(shop));
    EXPECT_TRUE(shop.IsCloseBtnVisible()) << "opened from the stand-alone shop button";
    Tap(*Object("MenuArea/MainMenuPanel/ShopPanel/CloseButton").GetComponent<Engine::Button>());
    EXPECT_FALSE(Shown(shop)) << "its close button closes it";
    EXPECT_EQ(ReportErrors(), 0u);
}

// The shop shown by the stand-alone shop button lies over the menu as a sheet: what lies under it
// cannot be pressed, and its close button goes back to the map even when the shop tab had put the
// map away, so the menu is never left empty.
TEST_F(MenuTest, TheStandAloneShopCoversTheMapAndClosesBackToIt) {
    enum class Step { ShopTab, ShopButton, Close, PlayBeneath };
    // In the second row the shop tab has already put the map away, so closing must bring the map
    // back and not merely hide the shop. In the third row both are shown, because the shop lies
    // over a map that stays active.
    struct Case {
        const char* label;
        std::vector<Step> steps;
        bool shopShown;
        bool mapShown;
        bool mapTabSelected;
    } cases[] = {
        {"shop button over the map, close", {Step::ShopButton, Step::Close}, false, true, true},
        {"shop tab, shop button, close", {Step::ShopTab, Step::ShopButton, Step::Close}, false, true, true},
        {"shop button, a tap where the play button lies beneath",
         {Step::ShopButton, Step::PlayBeneath},
         true,
         true,
         true},
    };
    for (const Case& c : cases) {
        Load();
        auto& shop = Get<ShopPanel>();
        auto& map = Get<MapPanel>();
        // Taken before the steps run, while the map is showing. PlayBeneath taps this screen point
        // instead of naming the button, so the touch goes to whatever lies on top there.
        const glm::vec2 play =
            map.PlayLevelButton()->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center();
        // Drops the menu state published by the load; otherwise the check that no play started
        // would fail in every row.
        recorder->states.clear();
        for (const Step step : c.steps) {
            switch (step) {
                case Step::ShopTab:
                    Tap(*Get<Game::UI::ShopMenuButton>().Button());
                    break;
                case Step::ShopButton:
                    Tap(*Object("MenuArea/MainMenuPanel/CurrencyPanel/AddCoins")
                             .GetComponent<Engine::Button>());
                    break;
                case Step::Close:
                    Tap(*Object("MenuArea/MainMenuPanel/ShopPanel/CloseButton")
                             .GetComponent<Engine::Button>());
                    break;
                case Step::PlayBeneath:
                    Tap(play);
                    break;
            }
        }
        EXPECT_EQ(Shown(shop), c.shopShown) << c.label << ": shop";
        EXPECT_EQ(Shown(map), c.mapShown) << c.label << ": map";
        EXPECT_EQ(Get<Game::UI::MapMenuButton>().IsSelected(), c.mapTabSelected) << c.label << ": map tab";
        // Exactly one tab may be highlighted, so the shop tab must be the opposite of the map tab.
        EXPECT_NE(Get<Game::UI::ShopMenuButton>().IsSelected(), c.mapTabSelected) << c.label << ": shop tab";
        EXPECT_TRUE(Shown(Get<Game::UI::MainMenuPanel>())) << c.label << ": still in the menu";
        EXPECT_TRUE(recorder->states.empty()) << c.label << ": no play started";
        EXPECT_EQ(ReportErrors(), 0u) << c.label;
    }
}

// An offer takes its price only from a wallet that holds it, then adds its bombs; the coin
// displays redraw with the purchase.
TEST_F(MenuTest, ShopSellsAnOfferOnlyToAWalletThatHoldsItsPrice) {
    // Each offer is bought once with exactly its price: 100, 250 and 700. Offer1 and Offer10 are
    // also tried one coin short, where coins and bombs must stay as they were. The last row leaves
    // change: 1000 - 250 = 750, with 3 bombs added.
    struct Case {
        std::int32_t coins;
        const char* offer;
        std::int32_t coinsAfter;
        std::int32_t bombsAdded;
    } cases[] = {{100, "Offer1", 0, 1},   {99, "Offer1", 99, 0},    {250, "Offer3", 0, 3},
                 {700, "Offer10", 0, 10}, {699, "Offer10", 699, 0}, {1000, "Offer3", 750, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + c.offer);
        Load(LevelSetup().Coins(c.coins));
        Tap(*Get<Game::UI::ShopMenuButton>().Button());
        const std::string offer = std::string("MenuArea/MainMenuPanel/ShopPanel/") + c.offer;
        // The starting stock is read and not assumed, so a row states only how many bombs the
        // purchase adds.
        const std::int32_t bombs = Bombs();
        // Checked before buying too, so that the same label showing the new amount afterwards
        // proves a redraw.
        EXPECT_EQ(Text(Object("MenuArea/MainMenuPanel/ShopPanel/Balance/Coins")), std::to_string(c.coins));

        Tap(*Object(offer + "/BuyButton").GetComponent<Engine::Button>());
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(Bombs(), bombs + c.bombsAdded);
        EXPECT_EQ(Text(Object("MenuArea/MainMenuPanel/ShopPanel/Balance/Coins")),
                  std::to_string(c.coinsAfter));
        // This display belongs to the menu, outside the shop panel, and has to follow the purchase
        // as well.
        EXPECT_EQ(Text(Object("MenuArea/MainMenuPanel/CurrencyPanel/Coins")), std::to_string(c.coinsAfter));
        EXPECT_EQ(ReportErrors(), 0u);
    }
}

}  // namespace
}  // namespace UiTests
