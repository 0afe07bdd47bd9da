// The main menu: the level map with its markers and play button, the two tabs, and the shop.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiRect.h"
#include "services/AudioManager.h"
#include "ui/BombsPanel.h"
#include "ui/CanvasFixture.h"
#include "ui/MainMenuPanel.h"
#include "ui/MapLevelIndicator.h"
#include "ui/MapMenuButton.h"
#include "ui/MapPanel.h"
#include "ui/ShopItemUI.h"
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

TEST_F(MenuTest, MapStacksFiveMarkersWithTheLevelToPlayLowestAndUnlocked) {
    Load(LevelSetup().Level(3).Displayed(7));
    Engine::SceneObject& list =
        Object("MenuArea/MainMenuPanel/MapPanel/MapScroll/MapContent/MarkersArea/LevelsList");
    EXPECT_EQ(Text(Object("MenuArea/MainMenuPanel/MapPanel/MapScroll/MapContent/MarkersArea/LevelsList/"
                          "PlayLevelButton/Label")),
              "LEVEL 7");

    // Sibling order: the markers, the newest first, then the play button on top of them.
    std::vector<Game::UI::MapLevelIndicator*> markers;
    for (std::size_t i = 0; i < list.ChildCount(); ++i) {
        if (auto* marker = list.Child(i).GetComponent<Game::UI::MapLevelIndicator>())
            markers.push_back(marker);
    }
    ASSERT_EQ(markers.size(), 5u);
    EXPECT_EQ(&list.Child(list.ChildCount() - 1), &Get<MapPanel>().PlayLevelButton()->Owner())
        << "the play button is drawn last";

    const float heights[] = {1350.0f, 1100.0f, 850.0f, 600.0f, 350.0f};
    for (std::size_t i = 0; i < markers.size(); ++i) {
        Game::UI::MapLevelIndicator& marker = *markers[i];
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

    Tap(*Object("MenuArea/MainMenuPanel/BombsPanel/AddBombs").GetComponent<Engine::Button>());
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
        const glm::vec2 play =
            map.PlayLevelButton()->Owner().GetComponent<Engine::UiRect>()->ScreenRect().Center();
        recorder->states.clear();
        for (const Step step : c.steps) {
            switch (step) {
                case Step::ShopTab:
                    Tap(*Get<Game::UI::ShopMenuButton>().Button());
                    break;
                case Step::ShopButton:
                    Tap(*Object("MenuArea/MainMenuPanel/BombsPanel/AddBombs").GetComponent<Engine::Button>());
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

// Every offer shows whether the wallet can pay for it, and follows the wallet as it changes: an
// offer out of reach has a grey button and a red price, one within reach a green button and a
// white price.
TEST_F(MenuTest, OffersShowWhetherTheWalletCanPayAndFollowIt) {
    const glm::vec4 green = glm::vec4(0x3D, 0xBE, 0x5A, 0xFF) / 255.0f;
    const glm::vec4 white(1.0f);
    struct Case {
        std::int32_t coins;
        bool affordable[3];  // Offer1 (100), Offer3 (250), Offer10 (700)
    } cases[] = {{0, {false, false, false}},
                 {100, {true, false, false}},
                 {699, {true, true, false}},
                 {700, {true, true, true}}};
    const char* offers[] = {"Offer1", "Offer3", "Offer10"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins");
        Load(LevelSetup().Coins(c.coins));
        Tap(*Get<Game::UI::ShopMenuButton>().Button());
        for (int i = 0; i < 3; ++i) {
            const std::string offer = std::string("MenuArea/MainMenuPanel/ShopPanel/") + offers[i];
            const auto* face = Object(offer + "/BuyButton/Face").GetComponent<Engine::Image>();
            const auto* price = Object(offer + "/BuyButton/Price").GetComponent<Engine::RichTextLabel>();
            EXPECT_EQ(Object(offer).GetComponent<Game::UI::ShopItemUI>()->IsAffordable(), c.affordable[i])
                << offers[i];
            EXPECT_EQ(face->Color() == green, c.affordable[i])
                << offers[i] << ": green button only within reach";
            EXPECT_EQ(price->Color() == white, c.affordable[i])
                << offers[i] << ": white price only within reach";
        }
    }
    // An announced change (a win's reward) brings an offer within reach while the shop shows.
    ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>().CurrencySaveData().AdjustMoney(
        100, /*silent*/ false);
    const auto* face =
        Object("MenuArea/MainMenuPanel/ShopPanel/Offer10/BuyButton/Face").GetComponent<Engine::Image>();
    EXPECT_EQ(face->Color(), green) << "800 coins: the 700-coin offer turns green at once";
    EXPECT_EQ(ReportErrors(), 0u);
}

// A purchase answers with its sound and the bomb counts rising to the new total; a tap on an offer
// out of reach buys nothing and is silent (the offer already shows it is out of reach).
TEST_F(MenuTest, APurchaseSoundsAndCountsTheBombsUpARefusalIsSilent) {
    struct Case {
        std::int32_t coins;
        const char* offer;
        std::int32_t bombsAdded;
        bool purchaseSound;
    } cases[] = {{250, "Offer3", 3, true},
                 {700, "Offer10", 10, true},
                 {249, "Offer3", 0, false},
                 {0, "Offer1", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + c.offer);
        Load(LevelSetup().Coins(c.coins).With(
            R"({"name": "Sounds", "components": [{"type": "Game.Services.GameSounds", "fields": {"backgroundMusic": ""}}]})"));
        World().Step(2);  // the sounds' audio manager starts
        Tap(*Get<Game::UI::ShopMenuButton>().Button());
        const std::int32_t bombs = Bombs();
        std::vector<Game::UI::BombsPanel*> labels = World().GetWorld().FindAll<Game::UI::BombsPanel>();
        ASSERT_EQ(labels.size(), 2u) << "the shop's balance and the menu's top bar";
        for (const Game::UI::BombsPanel* label : labels)
            EXPECT_EQ(label->Shown(), bombs) << label->Owner().Path();

        const std::string offer = std::string("MenuArea/MainMenuPanel/ShopPanel/") + c.offer;
        Tap(*Object(offer + "/BuyButton").GetComponent<Engine::Button>());
        EXPECT_EQ(Bombs(), bombs + c.bombsAdded);
        std::vector<std::string> playing;
        for (Engine::Audio::AudioSource* source : World().GetWorld().FindAll<Engine::Audio::AudioSource>()) {
            if (source->IsPlaying() && source->Clip())
                playing.push_back(source->Clip()->Name());
        }
        const bool purchasePlays = std::find(playing.begin(), playing.end(), "purchase.wav") != playing.end();
        EXPECT_EQ(purchasePlays, c.purchaseSound) << "the purchase sound only for a purchase";

        // Prediction: one bomb per 0.06 s, so the labels climb through every value in between.
        std::vector<std::int32_t> seen{labels.front()->Shown()};
        for (int frame = 0; frame < 60; ++frame) {
            World().Step(1, 0.02f);
            if (labels.front()->Shown() != seen.back())
                seen.push_back(labels.front()->Shown());
        }
        EXPECT_EQ(seen.back(), bombs + c.bombsAdded) << "the count reaches the total";
        EXPECT_GE(static_cast<std::int32_t>(seen.size()), c.bombsAdded) << "every value in between was shown";
        for (std::size_t i = 1; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], seen[i - 1] + 1) << "the count rises one bomb at a time";
        for (const Game::UI::BombsPanel* label : labels)
            EXPECT_EQ(Text(label->Owner()), std::to_string(bombs + c.bombsAdded)) << label->Owner().Path();
        EXPECT_EQ(ReportErrors(), 0u);
    }
}

}  // namespace
}  // namespace UiTests
