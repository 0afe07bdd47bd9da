/*
 * Drives a panel manager by C++ type over three panels loaded from a scene, and reads the outcome
 * from their active flags, call counters and the error log. SetUp loads the scene first and then
 * builds the manager from the panels found in it. A missing type is reported with one wording by
 * Open and Close and another by GetPanel, OpenWithCallback and WaitForClose, so the exact message
 * is part of what is checked. Panels open and close here without animation, so activation can be
 * read straight after a call.
 */
#include <gtest/gtest.h>

#include "ui/PanelFixture.h"

namespace PanelTests {
namespace {

using Game::UI::PanelManager;

class PanelManagerBehaviour : public PanelFixture {
protected:
    /// A popup, a shop and a settings panel (the settings one inactive), and a manager over all
    /// panels of the loaded scenes.
    void SetUp() override {
        PanelFixture::SetUp();
        Load({{.name = "Popup"},
              {.type = "PanelTests.ShopPanel", .name = "Shop", .active = false},
              {.type = "PanelTests.SettingsPanel", .name = "Settings", .active = false}});
        popup = Find<PopupPanel>("Popup");
        shop = Find<ShopPanel>("Shop");
        settings = Find<SettingsPanel>("Settings");
        // The manager gets its panels as a constructor argument, so the scene has to be loaded by
        // now.
        manager = std::make_shared<PanelManager>(PanelManager::FindPanels(world.GetWorld()));
    }

    // Borrowed from the loaded scene: a pointer is no longer usable once its object has been
    // destroyed and the world stepped.
    PopupPanel* popup = nullptr;
    ShopPanel* shop = nullptr;
    SettingsPanel* settings = nullptr;
    // Shared because one test registers this same instance with the service locator and still
    // queries it after the locator's reset.
    std::shared_ptr<PanelManager> manager;
};

TEST_F(PanelManagerBehaviour, PanelsAreReachedByTheirConcreteType) {
    EXPECT_EQ(manager->Count(), 3u) << "inactive panels are registered too";
    EXPECT_EQ(manager->GetPanel<PopupPanel>(), popup);
    EXPECT_EQ(manager->GetPanel<ShopPanel>(), shop);
    manager->Open<SettingsPanel>(false);
    EXPECT_TRUE(settings->Owner().ActiveSelf());
    manager->Close<SettingsPanel>(true);  // the fade flag changes nothing
    EXPECT_FALSE(settings->Owner().ActiveSelf());
    EXPECT_FALSE(world.Logs().Contains(Engine::LogLevel::Error, "panel"));
}

// Lookup is by exact type. DerivedPopupPanel is not in the scene and must not fall back to its
// registered base PopupPanel, and asking for the common base Panel must not return one of its
// subclasses.
TEST_F(PanelManagerBehaviour, MissingTypesAreLoggedByShortName) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* message;
        // Expected number of lines with this message and also of all log entries in the case;
        // OpenWithCallback logs its message twice for one call.
        std::size_t count;
    } cases[] = {
        {"Open", [&] { manager->Open<DerivedPopupPanel>(); }, "Can't find panel of type DerivedPopupPanel",
         1},
        {"Close", [&] { manager->Close<DerivedPopupPanel>(); }, "Can't find panel of type DerivedPopupPanel",
         1},
        {"GetPanel", [&] { EXPECT_EQ(manager->GetPanel<DerivedPopupPanel>(), nullptr); },
         "No panel found of type DerivedPopupPanel.", 1},
        {"GetPanel of a base type", [&] { EXPECT_EQ(manager->GetPanel<Game::UI::Panel>(), nullptr); },
         "No panel found of type Panel.", 1},
        {"OpenWithCallback", [&] { manager->OpenWithCallback<DerivedPopupPanel>(nullptr); },
         "No panel found of type DerivedPopupPanel.", 2},
    };
    for (const Case& c : cases) {
        world.Logs().Clear();
        c.call();
        EXPECT_EQ(Errors(c.message), c.count) << c.name;
        EXPECT_EQ(world.Logs().Entries().size(), c.count) << c.name << ": nothing else is logged";
    }
    EXPECT_EQ(popup->opens + popup->closes, 0) << "a subclass's lookup never reaches its base's panel";
}

TEST_F(PanelManagerBehaviour, OpenWithCallbackRunsTheCallbackAtTheNextClose) {
    int calls = 0;
    manager->OpenWithCallback<ShopPanel>([&] { ++calls; });
    EXPECT_TRUE(shop->Owner().ActiveSelf());
    EXPECT_EQ(calls, 0);
    world.Step(5);
    EXPECT_EQ(calls, 0);
    // Closed on the panel itself, not through the manager: the callback belongs to the panel's
    // close, whoever asks for it.
    shop->Close();
    EXPECT_EQ(calls, 1);
    shop->Open();
    shop->Close();
    EXPECT_EQ(calls, 1) << "exactly once";

    manager->OpenWithCallback<DerivedPopupPanel>([&] { ++calls; });
    EXPECT_EQ(calls, 2) << "a missing type runs the callback at once";
}

// Hosts the routines that wait on the manager. Both take the manager and the log by reference and
// keep those references while suspended, so the two must outlive the routine.
class WaitingComponent : public Engine::Component {
public:
    Engine::Routine Wait(PanelManager& manager, std::vector<std::string>& log) {
        log.push_back("waiting");
        co_await manager.WaitForClose<ShopPanel>();
        log.push_back("closed");
    }
    Engine::Routine WaitForMissing(PanelManager& manager, std::vector<std::string>& log) {
        co_await manager.WaitForClose<DerivedPopupPanel>();
        log.push_back("done");
    }
};

TEST_F(PanelManagerBehaviour, WaitForCloseOpensAndEndsWhenThePanelCloses) {
    std::vector<std::string> log;
    auto& waiter = world.CreateObject("Waiter").AddComponent<WaitingComponent>();
    const Engine::RoutineHandle handle = waiter.StartRoutine(waiter.Wait(*manager, log));
    EXPECT_TRUE(shop->Owner().ActiveSelf()) << "the routine opens the panel in its first step";
    world.Step(10);
    EXPECT_EQ(log, (std::vector<std::string>{"waiting"}));
    EXPECT_TRUE(world.GetWorld().Routines().IsRunning(handle));
    manager->Close<ShopPanel>();
    // One frame for the suspended routine to resume after the close and write its last entry.
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"waiting", "closed"}));
    EXPECT_FALSE(world.GetWorld().Routines().IsRunning(handle));

    // No step follows: the routine must run to its end inside StartRoutine.
    waiter.StartRoutine(waiter.WaitForMissing(*manager, log));
    EXPECT_EQ(log.back(), "done") << "a missing type ends at once";
    EXPECT_EQ(Errors("No panel found of type DerivedPopupPanel."), 2u);
}

TEST_F(PanelManagerBehaviour, CloseAllClosesEveryPanelInRegistrationOrder) {
    std::vector<std::string> order;
    // Listeners are attached in a different order from the expected one, so the result can't
    // merely mirror this loop. Shop and Settings are inactive, yet CloseAll must reach them and
    // run their OnClose.
    for (Game::UI::Panel* panel : std::vector<Game::UI::Panel*>{settings, popup, shop}) {
        panel->OnClose.Add(Engine::Delegate<>([&order, panel] { order.push_back(panel->Owner().Name()); }));
    }
    manager->CloseAll(false);
    EXPECT_EQ(order, (std::vector<std::string>{"Popup", "Shop", "Settings"}));
    EXPECT_FALSE(popup->Owner().ActiveSelf());
    EXPECT_EQ(popup->closes, 1);
}

TEST_F(PanelManagerBehaviour, ASecondPanelOfATypeIsRefused) {
    // Adds a second scene beside the first. Four panels are then found, two of them PopupPanel,
    // and the count of three shows that one was turned away.
    Load({{.name = "SecondPopup"}});
    world.Logs().Clear();
    PanelManager both(PanelManager::FindPanels(world.GetWorld()));
    EXPECT_EQ(both.Count(), 3u);
    EXPECT_EQ(both.GetPanel<PopupPanel>(), popup) << "the first one stays";
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "SecondPopup"));
}

TEST_F(PanelManagerBehaviour, DisposeEmptiesTheRegistry) {
    CoreTemplate::Scripts::ServiceLocator::RegisterService<PanelManager>(manager);
    CoreTemplate::Scripts::ServiceLocator::GetService<PanelManager>().Open<ShopPanel>();
    EXPECT_TRUE(shop->Owner().ActiveSelf());
    // The reset empties the registry, while the fixture's own pointer keeps the manager alive to
    // be asked.
    CoreTemplate::Scripts::ServiceLocator::Reset();
    EXPECT_EQ(manager->Count(), 0u);
    world.Logs().Clear();
    manager->Close<ShopPanel>();
    EXPECT_EQ(Errors("Can't find panel of type ShopPanel"), 1u);
    // The shop stays open because the emptied registry no longer leads Close to it.
    EXPECT_TRUE(shop->Owner().ActiveSelf());
}

TEST_F(PanelManagerBehaviour, ADestroyedPanelCountsAsMissing) {
    Engine::Destroy(shop->Owner());
    // Lets the destruction complete; from here on shop may only be looked up by type, not
    // dereferenced.
    world.Step();
    world.Logs().Clear();
    EXPECT_EQ(manager->GetPanel<ShopPanel>(), nullptr);
    EXPECT_EQ(Errors("No panel found of type ShopPanel."), 1u);
}

}  // namespace
}  // namespace PanelTests
