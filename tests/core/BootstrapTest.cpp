#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Initializer.h"
#include "app/PostInitializer.h"
#include "core/CoroutineRunner.h"
#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/CurrencySaveManager.h"
#include "core/saves/NewSaveManager.h"
#include "core/saves/PerksSaveManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sdk/RecordingAdMediation.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/testing/TestWorld.h"
#include "services/AdsService.h"
#include "services/Haptics.h"
#include "testing/GameTestWorld.h"
#include "ui/Panel.h"
#include "ui/PanelManager.h"

using namespace CoreTemplate::Scripts;
using Game::Services::AdsService;
using Game::Services::Haptics;
using Game::UI::PanelManager;

namespace BootstrapTesting {

/// A level's panel (the panel base is abstract).
class LevelPanel : public Game::UI::Panel {
public:
    static void Describe(Engine::FieldList<LevelPanel>& fields) { Panel::Describe(fields); }
};

/// A component listed before the bootstrap pair in its scene. When it wakes, the services must
/// exist and the saved game must have been loaded already (so it is not asked to load).
class ServiceProbe : public Engine::Component, public ISaveable {
public:
    static void Describe(Engine::FieldList<ServiceProbe>&) {}
    void SaveData(Engine::SaveWriter&) override {}
    // Counts the loads that reach the probe after it registered itself in Awake. Zero shows that
    // the load pass had already gone by when the probe woke.
    void LoadData() override { ++loadsSeen; }

    // The counters are static because the scene loader creates the probe and the tests hold no
    // pointer to it; ResetStatics puts them back to zero.
    static inline int wakes = 0;
    static inline int wakesWithServices = 0;
    static inline int loadsSeen = 0;

protected:
    void Awake() override {
        ++wakes;
        // wakes is counted before this check, so a probe that never woke (0 and 0) can be told
        // from one that woke before the services existed (1 and 0).
        if (ServiceLocator::HasService<CurrencySaveManager>() && ServiceLocator::HasService<AdsService>()) {
            ++wakesWithServices;
            ServiceLocator::GetService<NewSaveManager>().RegisterSaveable(*this);
        }
    }
};

}  // namespace BootstrapTesting

// LevelScene names these components by text, as BootstrapTesting.LevelPanel and
// BootstrapTesting.ServiceProbe, so both must be registered before a level is loaded.
BOLTFALL_REGISTER_COMPONENT(BootstrapTesting::LevelPanel)
BOLTFALL_REGISTER_COMPONENT(BootstrapTesting::ServiceProbe)

namespace {

using BootstrapTesting::ServiceProbe;

// The probe and the post step come first in the file; the execution priorities put them after the bootstrap.
constexpr const char* LevelScene = R"({"name": "Level", "objects": [
    {"id": 1, "name": "Probe", "components": [{"type": "BootstrapTesting.ServiceProbe"}]},
    {"id": 2, "name": "PostBootstrap", "components": [{"type": "CoreTemplate.Scripts.PostInitializer"}]},
    {"id": 3, "name": "Bootstrap", "components": [{"type": "CoreTemplate.Scripts.Initializer"}]},
    {"id": 4, "name": "Canvas", "children": [
        {"id": 5, "name": "Shop", "active": false, "components": [{"type": "BootstrapTesting.LevelPanel"}]}]}
]})";

// Clears what outlives a TestWorld: the game's statics, an injected write failure that is still
// pending and the probe's counters. Besides the fixture, tests call it between two worlds in one
// body, where it stands for the start of a new process.
void ResetStatics() {
    Game::Testing::ResetGameStatics();
    Engine::AtomicFile::ClearInjectedFailure();
    ServiceProbe::wakes = ServiceProbe::wakesWithServices = ServiceProbe::loadsSeen = 0;
}

class BootstrapTest : public ::testing::Test {
protected:
    // The recording devices are put in place before a test body can load a level, so the services
    // built there meet recorders instead of real haptics and ads.
    BootstrapTest() {
        ResetStatics();
        Engine::HapticsDevice::SetCurrent(std::make_unique<Engine::RecordingHapticsDevice>());
        Engine::AdMediation::SetCurrent(std::make_unique<Engine::RecordingAdMediation>());
    }
    // The worlds are locals of the test bodies, so they are already destroyed when this runs.
    // Passing null releases the recorders, which the slots own.
    ~BootstrapTest() override {
        ResetStatics();
        Engine::HapticsDevice::SetCurrent(nullptr);
        Engine::AdMediation::SetCurrent(nullptr);
    }

    // A running game: the first scene, then the level scene added beside it.
    struct Game {
        // Holds a reference to the world, so it must be declared after the world it uses. The
        // level file goes into the world's data folder, beside the saves; a second Game on the
        // same folder writes it again.
        explicit Game(Engine::Testing::TestWorld& world) : world(world) {
            world.CreateScene("First");
            sceneFile = world.DataDirectory() / "level.json";
            StorageTestSupport::WriteText(sceneFile, LevelScene);
        }
        // Loads the level beside the first scene and returns it by reference. The reference ends
        // with the scene, so it must not be used after UnloadLevel.
        Engine::Scene& LoadLevel() {
            auto& scenes = world.GetWorld().GetSystem<Engine::SceneManager>();
            auto operation = scenes.LoadSceneFileAsync(sceneFile);
            // The limit of 600 frames, 10 s at 60 frames a second, turns a load that never
            // finishes into a failed expectation below instead of a test that hangs.
            for (int frame = 0; frame < 600 && !operation->IsDone(); ++frame)
                world.Step();
            EXPECT_TRUE(operation->IsDone());
            EXPECT_EQ(operation->Error(), "");
            return *operation->LoadedScene();
        }
        // Steps the world in the same bounded way until the scene is gone. The scene named First
        // stays loaded, so the world is not left without a scene.
        void UnloadLevel(Engine::Scene& level) {
            auto operation = world.GetWorld().GetSystem<Engine::SceneManager>().UnloadSceneAsync(level);
            for (int frame = 0; frame < 600 && !operation->IsDone(); ++frame)
                world.Step();
            EXPECT_TRUE(operation->IsDone());
        }
        Engine::Testing::TestWorld& world;
        std::filesystem::path sceneFile;
    };

    // Answers for presence alone. An additional service would go unnoticed here, which is why the
    // first test also compares ServiceLocator::Count() with 6.
    static bool AllSixRegistered() {
        return ServiceLocator::HasService<PanelManager>() &&
               ServiceLocator::HasService<CurrencySaveManager>() &&
               ServiceLocator::HasService<NewSaveManager>() &&
               ServiceLocator::HasService<PerksSaveManager>() && ServiceLocator::HasService<Haptics>() &&
               ServiceLocator::HasService<AdsService>();
    }
    // Samples one event type on each of the three buses, the ones the wallet, the boosters and the
    // save manager use.
    static bool NoBusListeners() {
        return CurrencyEventBus::ListenerCount(CurrencyEventType::MoneyOnChange) == 0 &&
               PerksEventBus::ListenerCount(PerksEventType::ChangeBomb) == 0 &&
               SaveEventBus::ListenerCount(SaveEventType::Immediately) == 0;
    }
};

// A service left by an earlier bootstrap; counts its disposals.
class StaleService : public IService {
public:
    // The count is static because the test hands its only pointer to the locator and can't ask the
    // object afterwards.
    void Dispose() override { ++disposals; }
    static inline int disposals = 0;
};

// Plants a leftover service and a leftover routine first, so that the load has something to clear
// away. Without them the reset at the start of the bootstrap could be missing and the test would
// still pass.
TEST_F(BootstrapTest, CreationStepBuildsTheSixServicesBeforeAnyOtherComponentWakes) {
    Engine::Testing::TestWorld world;
    Game game(world);
    // ResetStatics does not cover this counter, so it is zeroed here.
    StaleService::disposals = 0;
    ServiceLocator::RegisterService(std::make_shared<StaleService>());
    // The lambda is a temporary that is gone once this statement ends. It captures nothing, so the
    // suspended routine keeps no reference into it; adding a capture would break that.
    CoroutineRunner::I().RunCoroutine("Leftover",
                                      [](void) -> Engine::Routine { co_await Engine::NextFrame{}; }());

    game.LoadLevel();

    EXPECT_TRUE(AllSixRegistered());
    // Exactly six also proves that the stale service is no longer registered.
    EXPECT_EQ(ServiceLocator::Count(), 6u);
    EXPECT_EQ(StaleService::disposals, 1) << "the earlier service was disposed by the reset";
    EXPECT_FALSE(CoroutineRunner::I().IsFiled("Leftover")) << "the routine runner was cleared";
    EXPECT_EQ(ServiceProbe::wakes, 1);
    EXPECT_EQ(ServiceProbe::wakesWithServices, 1);
    EXPECT_EQ(ServiceProbe::loadsSeen, 0) << "the saved game loaded before the probe woke";
    // The scene's one panel sits on the object Shop, which is saved as inactive, so a search
    // limited to active objects would give 0.
    EXPECT_EQ(ServiceLocator::GetService<PanelManager>().Count(), 1u) << "inactive panels are included";
    EXPECT_NE(ServiceLocator::GetService<PanelManager>().GetPanel<BootstrapTesting::LevelPanel>(), nullptr);
    EXPECT_EQ(ServiceLocator::GetService<NewSaveManager>().Delay(), 5.0f);

    // Fresh install: the wallet loads before the inventory, each saving its key.
    const auto& entries = world.Logs().Entries();
    // Gives the index of the first log entry that contains the fragment, or -1 when none does.
    auto at = [&](const char* fragment) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].message.find(fragment) != std::string::npos)
                return static_cast<int>(i);
        return -1;
    };
    // Needed before the comparison below: a missing first key would give -1, and -1 is less than
    // the index of an entry that exists. A missing second key fails the comparison by itself.
    EXPECT_GE(at("\"playerSaveData\""), 0);
    EXPECT_LT(at("\"playerSaveData\""), at("\"perksSaveData\""));
    const auto file =
        nlohmann::json::parse(StorageTestSupport::ReadText(world.DataDirectory() / "save.json"));
    EXPECT_TRUE(file.contains("playerSaveData"));
    EXPECT_TRUE(file.contains("perksSaveData"));
}

// Follows one level out and the next one in. The 100 coins must come back from the save file,
// because the services that held them were disposed of in between.
TEST_F(BootstrapTest, UnloadingTheLevelDisposesEveryServiceAndTheNextLevelBuildsFreshOnes) {
    Engine::Testing::TestWorld world;
    Game game(world);
    Engine::Scene& first = game.LoadLevel();
    ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().AdjustMoney(100, false);
    // Kept as a Ref rather than a pointer, so that it reads as null once the panel is destroyed
    // and can still be checked after the unload.
    const Engine::Ref<BootstrapTesting::LevelPanel> firstPanel(
        ServiceLocator::GetService<PanelManager>().GetPanel<BootstrapTesting::LevelPanel>());

    game.UnloadLevel(first);
    EXPECT_EQ(ServiceLocator::Count(), 0u);
    EXPECT_TRUE(NoBusListeners()) << "the savers stopped listening";
    EXPECT_THROW(ServiceLocator::GetService<CurrencySaveManager>(), Engine::InvalidOperationError);
    EXPECT_THROW(ServiceLocator::GetService<AdsService>(), Engine::InvalidOperationError);

    game.LoadLevel();
    EXPECT_TRUE(AllSixRegistered());
    EXPECT_EQ(ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().Money(), 100);
    EXPECT_EQ(firstPanel.Get(), nullptr) << "the first level's panel is gone";
    EXPECT_NE(ServiceLocator::GetService<PanelManager>().GetPanel<BootstrapTesting::LevelPanel>(), nullptr)
        << "the new panel manager holds the new level's panel";
    // One listener means that the new saver subscribed and the old one did not stay behind; two
    // would save each change twice.
    EXPECT_EQ(CurrencyEventBus::ListenerCount(CurrencyEventType::MoneyOnChange), 1u) << "one wallet saver";
    EXPECT_EQ(PerksEventBus::ListenerCount(PerksEventType::ChangeBomb), 1u);
    EXPECT_EQ(SaveEventBus::ListenerCount(SaveEventType::Delayed), 1u);
}

// Two worlds share one data folder, the second standing for the restarted application.
TEST_F(BootstrapTest, WalletAndBoostersSurviveARestartOfTheApplication) {
    std::filesystem::path directory;
    {
        Engine::Testing::TestWorld world;
        // Without this the folder would not be left for the second world. The test thereby takes
        // over the folder and removes it at its end.
        world.KeepDataDirectory();
        directory = world.DataDirectory();
        Game game(world);
        game.LoadLevel();
        ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().AdjustMoney(250, false);
        // A fresh inventory starts with 3 bombs and 1 hint: 3 - 2 gives the 1 bomb and 1 + 4 the 5
        // hints expected after the restart.
        ServiceLocator::GetService<PerksSaveManager>().PerksSaveData().AdjustBombsCount(-2);
        ServiceLocator::GetService<PerksSaveManager>().PerksSaveData().AdjustHintsCount(4);
    }
    // Drops what the first run left in static state, so the values read below can come only from
    // the files.
    ResetStatics();
    {
        Engine::Testing::TestWorld restarted(directory);
        Game game(restarted);
        game.LoadLevel();
        EXPECT_EQ(ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().Money(), 250);
        EXPECT_EQ(ServiceLocator::GetService<PerksSaveManager>().PerksSaveData().Bombs(), 1);
        EXPECT_EQ(ServiceLocator::GetService<PerksSaveManager>().PerksSaveData().Hint(), 5);
        // A fresh install logs errors for the missing file and keys. Their absence here shows that
        // the second run found its saved data.
        EXPECT_FALSE(restarted.Logs().Contains(Engine::LogLevel::Error, "not found"));
    }
    std::filesystem::remove_all(directory);
}

// A fresh install whose first saves fail (a full disk, a read-only folder) still gets all six
// services, so the level is played and every later change tries to save again. Each failed write
// is logged once, where it happens; nothing else fails because of it.
TEST_F(BootstrapTest, FailedFirstSavesStillRegisterEveryService) {
    struct Case {
        const char* what;
        bool readOnly;
        std::size_t failedWrites;  // logged lines naming a write that failed
    } cases[] = {
        {"the first write fails", false, 1},
        {"the data folder is read-only", true, 3},  // the wallet, the inventory, the save manager
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's constructor runs once for the whole loop, so each case resets the statics
        // itself.
        ResetStatics();
        Engine::Testing::TestWorld world;
        Game game(world);
        // The level file is already on disk, written by Game's constructor. The folder may be
        // closed only after that, or the level could not be loaded.
        if (c.readOnly && !StorageTestSupport::MakeReadOnly(world.DataDirectory())) {
            StorageTestSupport::MakeWritable(world.DataDirectory());
            continue;  // this user can write into read-only folders
        }
        if (!c.readOnly)
            Engine::AtomicFile::InjectFailureAfter(0);
        game.LoadLevel();
        // Opened again before the last check, which needs a write that succeeds.
        if (c.readOnly)
            StorageTestSupport::MakeWritable(world.DataDirectory());

        EXPECT_TRUE(AllSixRegistered());
        std::size_t failedWrites = 0;
        for (const Engine::LogEntry& entry : world.Logs().Entries()) {
            if (entry.level != Engine::LogLevel::Error)
                continue;
            // Sorts the errors of the load: failed writes are counted, while a missing file or key
            // is normal for a fresh install. The rfind calls with position 0 test how the message
            // begins.
            if (entry.message.find("Could not save") != std::string::npos) {
                ++failedWrites;
            } else {
                EXPECT_TRUE(entry.message.rfind("File not found: ", 0) == 0 ||
                            entry.message.rfind("Key not found: ", 0) == 0)
                    << "an error other than the failed write: " << entry.message;
            }
        }
        EXPECT_EQ(failedWrites, c.failedWrites);

        // The next announced change saves.
        ServiceLocator::GetService<CurrencySaveManager>().CurrencySaveData().AdjustMoney(100, false);
        // The file holds 100 only if the wallet still listens for changes after its first save
        // failed.
        EXPECT_EQ(nlohmann::json::parse(StorageTestSupport::ReadText(world.DataDirectory() /
                                                                     "save.json"))["playerSaveData"]["money"],
                  100);
    }
}

// What is left afterwards reveals the order of the teardown. The panel manager and the wallet go
// before the save manager is fetched; that fetch fails, so the boosters and the ads, which come
// later, stay registered.
TEST_F(BootstrapTest, DestructionStopsWhereTheSaveManagerIsMissing) {
    Engine::Testing::TestWorld world;
    Game game(world);
    Engine::Scene& level = game.LoadLevel();
    ServiceLocator::UnregisterService<NewSaveManager>();
    game.UnloadLevel(level);
    EXPECT_TRUE(world.Logs().Contains(Engine::LogLevel::Error, "Initializer: No service of type"));
    EXPECT_FALSE(ServiceLocator::HasService<PanelManager>());
    EXPECT_FALSE(ServiceLocator::HasService<CurrencySaveManager>());
    EXPECT_TRUE(ServiceLocator::HasService<PerksSaveManager>())
        << "the steps after the failed fetch did not run";
    EXPECT_TRUE(ServiceLocator::HasService<AdsService>());
}

}  // namespace
