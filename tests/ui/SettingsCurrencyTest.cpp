// The settings panel over the stored preferences, the coin displays over the wallet, and the
// developer panel's frame-rate label.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/Prefs.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Toggle.h"
#include "game/quality/GraphicsQualityManager.h"
#include "ui/CanvasFixture.h"
#include "ui/DebugPanel.h"
#include "ui/DebugPanelBase.h"
#include "ui/MainCanvas.h"
#include "ui/MainMenuPanel.h"
#include "ui/MapMenuButton.h"
#include "ui/PanelManager.h"
#include "ui/SettingsPanel.h"
#include "ui/ShopMenuButton.h"

namespace UiTests {
namespace {

using CoreTemplate::Scripts::GameStateEventBus;
using CoreTemplate::Scripts::GameStateEventType;
using CoreTemplate::Scripts::Prefs;
using CoreTemplate::Scripts::PrefsEventBus;
using CoreTemplate::Scripts::PrefsEventType;
using CoreTemplate::Scripts::ServiceLocator;
using Game::UI::SettingsPanel;

// The component pointer is dereferenced unchecked, so the object passed in must carry a
// RichTextLabel; one without it crashes the test instead of failing an expectation.
const std::string& Text(const Engine::SceneObject& object) {
    return object.GetComponent<Engine::RichTextLabel>()->Text();
}

// Adds the settings panel's paths to the canvas fixture. The canvas must be loaded before either
// helper is called, since both look up live scene objects by path.
class SettingsTest : public CanvasFixture {
protected:
    // The row name is spliced into the path, so "SoundRow" resolves to
    // SettingsPanel/Card/SoundRow/Toggle. The lookup is repeated on each call and needs both the
    // object and its Toggle to exist.
    Engine::Toggle& Switch(const std::string& row) {
        return *Object("SettingsPanel/Card/" + row + "/Toggle").GetComponent<Engine::Toggle>();
    }
    // Goes through the menu's button rather than opening the panel directly, so the button's
    // wiring is covered too. A failed ASSERT_TRUE returns from this helper only; the calling test
    // carries on.
    void OpenSettings() {
        Tap(*Object("MenuArea/MainMenuPanel/SettingsButton").GetComponent<Engine::Button>());
        ASSERT_TRUE(Shown(Get<SettingsPanel>())) << "the gear opens the settings";
    }
};

// The switches show the stored values when the panel opens and store each change at once, with
// its change event.
TEST_F(SettingsTest, SwitchesShowTheStoredValuesAndStoreEveryChangeAtOnce) {
    Load();
    // Stored before the listeners subscribe, so these writes stay out of the recorded events.
    // Sound is the one value that differs from how its switch was laid out.
    Prefs::SetSoundVolume(0.0f);
    Prefs::SetMusicVolume(1.0f);
    Prefs::SetVibration(true);
    // Keeps type and value in order of arrival, so one comparison catches a wrong event, a wrong
    // value, a missing event and a repeated one.
    std::vector<std::pair<PrefsEventType, float>> published;
    std::vector<PrefsEventBus::Listener> listeners;
    for (PrefsEventType type : {PrefsEventType::OnSoundVolumeChanged, PrefsEventType::OnMusicVolumeChanged,
                                PrefsEventType::OnVibrationChanged}) {
        // The type is captured by value because the loop variable changes each round; the record
        // is captured by reference, so these listeners must be unsubscribed before the test
        // returns.
        listeners.emplace_back([&published, type](float value) { published.emplace_back(type, value); });
        PrefsEventBus::Subscribe(type, listeners.back());
    }
    // Drops whatever states loading published, leaving just those caused by opening the panel.
    recorder->states.clear();

    OpenSettings();
    EXPECT_EQ(recorder->states, std::vector<GameStateEventType>{GameStateEventType::Settings});
    EXPECT_FALSE(Switch("SoundRow").IsOn()) << "sound volume 0 shows off";
    EXPECT_TRUE(Switch("MusicRow").IsOn()) << "music volume 1 shows on";
    EXPECT_TRUE(Switch("VibrationRow").IsOn());
    // The sound switch was laid out on: showing the stored 0 stored it again; the others fired nothing.
    EXPECT_EQ(published,
              (std::vector<std::pair<PrefsEventType, float>>{{PrefsEventType::OnSoundVolumeChanged, 0.0f}}));

    // Each tap flips the switch from where the last step left it: sound goes 0 to 1, music 1 to 0,
    // and vibration 1 to 0 and back to 1. Vibration is stored as a bool, but its event carries 0
    // or 1 as a float.
    struct Step {
        const char* row;
        PrefsEventType event;
        float value;
    } steps[] = {{"SoundRow", PrefsEventType::OnSoundVolumeChanged, 1.0f},
                 {"MusicRow", PrefsEventType::OnMusicVolumeChanged, 0.0f},
                 {"VibrationRow", PrefsEventType::OnVibrationChanged, 0.0f},
                 {"VibrationRow", PrefsEventType::OnVibrationChanged, 1.0f}};
    for (const Step& step : steps) {
        published.clear();
        Tap(Switch(step.row));
        EXPECT_EQ(published, (std::vector<std::pair<PrefsEventType, float>>{{step.event, step.value}}))
            << step.row;
    }
    EXPECT_EQ(Prefs::GetSoundVolume(), 1.0f);
    EXPECT_EQ(Prefs::GetMusicVolume(), 0.0f);
    EXPECT_TRUE(Prefs::IsVibrationOn());
    // The index is cast back to the event type, which relies on the three types having the values
    // 0, 1 and 2 in the order they were subscribed.
    for (std::size_t i = 0; i < listeners.size(); ++i)
        PrefsEventBus::Unsubscribe(static_cast<PrefsEventType>(i), listeners[i]);
    EXPECT_EQ(ReportErrors(), 0u);
}

// Confirm publishes Previous while the panel is still shown, then closes it. Once closed, the
// switches no longer store anything.
// The graphics row shows the level in use and switches to the tapped one: applied at once, stored,
// and the first launch's frame-rate test marked done so that it does not override the choice. A
// tap on the level already chosen keeps it; a level forced for the run cannot be changed here.
TEST_F(SettingsTest, GraphicsRowShowsTheLevelInUseAndStoresTheTappedOne) {
    using Engine::QualitySettings;
    const char* names[] = {"Low", "Medium", "High", "Full"};
    struct Case {
        const char* label;
        int stored;        // stored level before the game starts, -1 for none
        int forced;        // -1: not forced
        int tapped;        // option tapped
        int level;         // level in use afterwards
        bool storedAfter;  // the tapped level stored (and the test marked done)
    } cases[] = {
        {"fresh install, tap Low", -1, -1, 0, 0, true},
        {"stored Low, tap High", 0, -1, 2, 2, true},
        {"stored Medium, tap Medium again: nothing changes", 1, -1, 1, 1, false},
        {"forced Low for the run, tap Full", -1, 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QualitySettings::Reset();
        Load();
        if (c.stored >= 0)
            Engine::Preferences::SetInt(QualitySettings::PreferenceKey, c.stored);
        QualitySettings::LoadFromPreferences();
        if (c.forced >= 0)
            QualitySettings::Force(c.forced);
        OpenSettings();
        const int shownBefore = c.forced >= 0 ? c.forced : (c.stored >= 0 ? c.stored : 3);
        for (int i = 0; i < 4; ++i) {
            const auto& toggle = *Object(std::string("SettingsPanel/Card/QualityRow/") + names[i])
                                      .GetComponent<Engine::Toggle>();
            EXPECT_EQ(toggle.IsOn(), i == shownBefore) << names[i] << " shows the level in use";
        }
        Tap(*Object(std::string("SettingsPanel/Card/QualityRow/") + names[c.tapped])
                 .GetComponent<Engine::Toggle>());
        EXPECT_EQ(QualitySettings::Level(), c.level);
        for (int i = 0; i < 4; ++i) {
            const auto& toggle = *Object(std::string("SettingsPanel/Card/QualityRow/") + names[i])
                                      .GetComponent<Engine::Toggle>();
            EXPECT_EQ(toggle.IsOn(), i == c.level) << names[i] << ": exactly the level in use is on";
        }
        EXPECT_EQ(Engine::Preferences::GetInt(QualitySettings::PreferenceKey, -1),
                  c.storedAfter ? c.level : c.stored);
        EXPECT_EQ(Engine::Preferences::HasKey(Game::Quality::GraphicsQualityManager::TestDoneKey),
                  c.storedAfter)
            << "a choice marks the first launch's test done";
        EXPECT_EQ(ReportErrors(), 0u);
        QualitySettings::Reset();
    }
}

// Confirm publishes Previous while the panel is still shown, then closes it. Once closed, the
// switches no longer store anything.
TEST_F(SettingsTest, ConfirmPublishesPreviousBeforeClosing) {
    Load();
    OpenSettings();
    // Starts false, so the test fails both when the event never arrives and when the panel is
    // already hidden on arrival.
    bool shownAtPrevious = false;
    const GameStateEventBus::Listener listener(
        [&](GameStateEventType) { shownAtPrevious = Shown(Get<SettingsPanel>()); });
    GameStateEventBus::Subscribe(GameStateEventType::Previous, listener);
    recorder->states.clear();
    Tap(*Object("SettingsPanel/Card/ConfirmButton").GetComponent<Engine::Button>());
    GameStateEventBus::Unsubscribe(GameStateEventType::Previous, listener);

    EXPECT_EQ(recorder->states, std::vector<GameStateEventType>{GameStateEventType::Previous});
    EXPECT_TRUE(shownAtPrevious);
    EXPECT_FALSE(Shown(Get<SettingsPanel>()));
    const float stored = Prefs::GetMusicVolume();
    // Set to the opposite of its current state so that the switch really changes; setting the same
    // value could leave the preference alone even with the panel still listening.
    Switch("MusicRow").SetIsOn(!Switch("MusicRow").IsOn());
    EXPECT_EQ(Prefs::GetMusicVolume(), stored) << "a closed panel's switches store nothing";
}

TEST_F(SettingsTest, VersionLabelNamesTheBuildsVersion) {
    Load();
    OpenSettings();
    const std::string version = Engine::Application::Version();
    // Fatal because an empty version would give the loop below nothing to check.
    ASSERT_FALSE(version.empty());
    // The cast keeps isdigit defined for characters that are negative as a plain char.
    for (char c : version)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || c == '.') << "version " << version;
    EXPECT_EQ(Text(Object("SettingsPanel/Card/Version")), "Version: " + version);
}

// Every enabled money display and every started coins panel shows an announced change in the
// same frame; a silent one changes nothing on screen.
TEST_F(SettingsTest, CoinDisplaysRedrawOnEveryAnnouncedMoneyChange) {
    Load(LevelSetup().Coins(40));
    Tap(*Get<Game::UI::ShopMenuButton>().Button());  // starts the shop's coins panel
    auto& wallet =
        ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>().CurrencySaveData();
    const Engine::SceneObject& menuCoins = Object("MenuArea/MainMenuPanel/CurrencyPanel/Coins");
    const Engine::SceneObject& shopCoins = Object("MenuArea/MainMenuPanel/ShopPanel/Balance/Coins");
    EXPECT_EQ(Text(menuCoins), "40");
    EXPECT_EQ(Text(shopCoins), "40");
    // From 40, adding 100 shows 140. The silent 30 makes the balance 170 while the labels stay at
    // 140, and taking 70 then shows 100, which proves the silent amount was stored. A change of
    // zero leaves 100.
    struct Case {
        std::int32_t delta;
        bool silent;
        const char* shown;
    } cases[] = {{100, false, "140"}, {30, true, "140"}, {-70, false, "100"}, {0, false, "100"}};
    for (const Case& c : cases) {
        // No world step follows before the labels are read, so the redraw has to happen inside
        // this call.
        wallet.AdjustMoney(c.delta, c.silent);
        EXPECT_EQ(Text(menuCoins), c.shown) << "menu after " << c.delta << (c.silent ? " silent" : "");
        EXPECT_EQ(Text(shopCoins), c.shown) << "shop after " << c.delta << (c.silent ? " silent" : "");
    }
    Get<Game::UI::DebugPanelBase>().AddMoney(1000);
    EXPECT_EQ(Text(menuCoins), "1100") << "developer adjustment";
}

// A coin display shown again shows the balance as it stands, whatever changed while it was hidden:
// the menu's count stops listening while hidden, and a silent change is heard by nobody.
TEST_F(SettingsTest, CoinDisplaysShowTheBalanceWhenShownAgain) {
    Load(LevelSetup().Coins(40));
    auto& menu = Get<Game::UI::MainMenuPanel>();
    Tap(*Get<Game::UI::ShopMenuButton>().Button());  // starts the shop's coins panel
    Tap(*Get<Game::UI::MapMenuButton>().Button());
    auto& wallet =
        ServiceLocator::GetService<CoreTemplate::Scripts::CurrencySaveManager>().CurrencySaveData();
    const Engine::SceneObject& menuCoins = Object("MenuArea/MainMenuPanel/CurrencyPanel/Coins");
    const Engine::SceneObject& shopCoins = Object("MenuArea/MainMenuPanel/ShopPanel/Balance/Coins");
    // The balance carries over between rounds: 40 plus 100 is 140, then 140 plus a silent 25 is
    // 165.
    struct Case {
        const char* label;
        std::int32_t delta;
        bool silent;
        const char* shown;
    } cases[] = {{"announced while hidden", 100, false, "140"}, {"silent while hidden", 25, true, "165"}};
    for (const Case& c : cases) {
        menu.Close();
        World().Step();
        // Stops the test here, because a change made while the menu is still shown would prove
        // nothing about hidden displays.
        ASSERT_FALSE(Shown(menu)) << c.label;
        wallet.AdjustMoney(c.delta, c.silent);
        World().Step();
        menu.Open();
        World().Step();
        EXPECT_EQ(Text(menuCoins), c.shown) << c.label << ": the menu's count";
        // The shop's count is read only after this tap brings the shop back; the map button then
        // restores the starting page for the next round.
        Tap(*Get<Game::UI::ShopMenuButton>().Button());
        EXPECT_EQ(Text(shopCoins), c.shown) << c.label << ": the shop's count";
        Tap(*Get<Game::UI::MapMenuButton>().Button());
    }
}

// The frame-rate label reads real frame time, so a paused game still shows its true rate.
TEST_F(SettingsTest, DebugPanelShowsTheFrameRateOfRealTime) {
    Load();
    auto& debug = Get<Game::UI::DebugPanel>();
    EXPECT_FALSE(Shown(debug)) << "closed until asked for";
    ServiceLocator::GetService<Game::UI::PanelManager>().Open<Game::UI::DebugPanel>();
    // The expected rate is 1 / dt whatever the time scale. In the last case scaled time stands
    // still, yet frames of 0.05 s must still read 20.
    struct Case {
        float dt;
        float timeScale;
        float fps;
    } cases[] = {{1.0f / 60.0f, 1.0f, 60.0f}, {1.0f / 30.0f, 1.0f, 30.0f}, {0.05f, 0.0f, 20.0f}};
    for (const Case& c : cases) {
        Engine::Time::SetTimeScale(c.timeScale);
        // Runs about two seconds of frames, such as 40 steps at 0.05 s, so the reading settles on
        // the new rate before it is checked.
        World().Step(static_cast<int>(2.0f / c.dt), c.dt);
        EXPECT_NEAR(debug.FramesPerSecond(), c.fps, 0.5f) << "dt " << c.dt << ", time scale " << c.timeScale;
        const std::string label = Text(Object("DebugPanel/Fps"));
        // Compares the text before the first space with the whole-number rate, such as "60".
        EXPECT_EQ(label.substr(0, label.find(' ')), std::to_string(static_cast<int>(c.fps))) << label;
    }
    // The time scale is global and the last case left it at 0, which would freeze scaled time for
    // whatever runs next.
    Engine::Time::SetTimeScale(1.0f);
#ifndef NDEBUG
    Engine::Input::Get().ReportKey(Game::UI::MainCanvas::DebugKey, true);
    World().Step();
    Engine::Input::Get().ReportKey(Game::UI::MainCanvas::DebugKey, false);
    EXPECT_FALSE(Shown(debug)) << "the debug key hides it";
    // A step with the key up separates the two presses, so the second counts as a new press rather
    // than a held key.
    World().Step();
    Engine::Input::Get().ReportKey(Game::UI::MainCanvas::DebugKey, true);
    World().Step();
    EXPECT_TRUE(Shown(debug)) << "and shows it again";
#endif
}

}  // namespace
}  // namespace UiTests
