#include "core/saves/NewSaveManager.h"

#include "SavesFixture.h"
#include "core/CoroutineRunner.h"
#include "core/saves/Item.h"
#include "engine/core/Time.h"

using namespace CoreTemplate::Scripts;

namespace {

// A saveable that records what the manager asks of it.
class ProbeSaveable : public ISaveable {
public:
    explicit ProbeSaveable(std::string key) : key(std::move(key)) {}
    // Counts and writes before it may throw, so a refused save has already put its value into the
    // writer. That makes it possible to check that a partly filled writer never reaches the file.
    void SaveData(Engine::SaveWriter& writer) override {
        ++saves;
        saveTimes.push_back(Engine::Time::GameTime());
        writer.Write(key, value);
        if (failSave)
            throw std::runtime_error("probe refused to save");
    }
    // The attempt is counted even if it fails, which lets a test tell a saveable that threw from
    // one that was never reached.
    void LoadData() override {
        ++loads;
        if (failLoad)
            throw std::runtime_error("probe refused to load");
    }

    std::string key;
    std::int32_t value = 1;
    int saves = 0;
    int loads = 0;
    // Game time of each save, parallel to the count in saves.
    std::vector<double> saveTimes;
    bool failSave = false;
    bool failLoad = false;
};

class NewSaveManagerTest : public SavesTesting::SavesFixture {
protected:
    NewSaveManagerTest() { world.CreateScene("First"); }
};

TEST_F(NewSaveManagerTest, FirstLoadCreatesTheFileAndLetsEverySaveableLoad) {
    NewSaveManager empty(5.0f);
    // With no file and nothing registered, the first load still creates one, holding an empty
    // object.
    empty.Load();
    EXPECT_EQ(Document(), nlohmann::json::object());

    // Removes the file made by the empty manager, so that the next one sees a first launch again.
    std::filesystem::remove(SavePath());
    NewSaveManager manager(5.0f);
    ProbeSaveable a("a"), b("b");
    manager.RegisterSaveable(a);
    manager.RegisterSaveable(b);
    manager.Load();
    EXPECT_EQ(Document(), nlohmann::json::parse(R"({"a": 1, "b": 1})"));
    EXPECT_EQ(a.loads, 1);
    EXPECT_EQ(b.loads, 1);

    // With a file present, loading writes nothing.
    a.value = 9;
    manager.Load();
    EXPECT_EQ(Document()["a"], 1);
}

TEST_F(NewSaveManagerTest, ImmediateRequestSavesEveryRegisteredSaveableOnce) {
    NewSaveManager manager(5.0f);
    ProbeSaveable probe("probe");
    manager.RegisterSaveable(probe);
    // Registering the same saveable again has no effect; the count stays at 1 and a request saves
    // it once. Unregistering twice below is equally harmless.
    manager.RegisterSaveable(probe);
    EXPECT_EQ(manager.SaveableCount(), 1u);
    SaveEventBus::Publish(SaveEventType::Immediately);
    EXPECT_EQ(probe.saves, 1);
    EXPECT_EQ(Document()["probe"], 1);

    manager.UnregisterSaveable(probe);
    manager.UnregisterSaveable(probe);
    SaveEventBus::Publish(SaveEventType::Immediately);
    EXPECT_EQ(probe.saves, 1);
}

TEST_F(NewSaveManagerTest, BurstOfDelayedRequestsSavesOnceFiveSecondsAfterTheLast) {
    NewSaveManager manager(5.0f);
    ProbeSaveable probe("probe");
    manager.RegisterSaveable(probe);
    const double start = Engine::Time::GameTime();
    // Requests fall at 0, 2 and 4 seconds, and each restarts the five-second wait. The loop ends
    // at 6 seconds, when a delay counted from the first request would already have fired.
    for (int request = 0; request < 3; ++request) {
        SaveEventBus::Publish(SaveEventType::Delayed);
        world.StepSeconds(2.0f, 0.05f);
    }
    EXPECT_EQ(probe.saves, 0);
    world.StepSeconds(3.5f, 0.05f);
    ASSERT_EQ(probe.saves, 1);
    // The last request came at 4 seconds, so the save is due at 9. The tolerance is slightly more
    // than one step of 0.05, as the delay can only end on a frame.
    EXPECT_NEAR(probe.saveTimes[0] - start, 4.0 + 5.0, 0.06);
    world.StepSeconds(10.0f, 0.05f);
    EXPECT_EQ(probe.saves, 1);
    EXPECT_TRUE(Engine::SaveFile::HasKey("probe"));
}

TEST_F(NewSaveManagerTest, DelayedSaveFollowsGameTimeAndAnImmediateSaveLeavesItRunning) {
    NewSaveManager manager(5.0f);
    ProbeSaveable probe("probe");
    manager.RegisterSaveable(probe);
    SaveEventBus::Publish(SaveEventType::Delayed);
    Engine::Time::SetTimeScale(0.0f);
    // 600 steps of 0.05 make 30 unscaled seconds, far beyond the delay, yet at scale 0 game time
    // stands still.
    world.Step(600, 0.05f);
    Engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(probe.saves, 0) << "a paused time scale pauses the delay";
    SaveEventBus::Publish(SaveEventType::Immediately);
    EXPECT_EQ(probe.saves, 1);
    // The immediate save did not cancel the pending one: once time runs again, the full five
    // seconds pass and the second save follows.
    world.StepSeconds(5.1f, 0.05f);
    EXPECT_EQ(probe.saves, 2);
}

TEST_F(NewSaveManagerTest, UnregisterAllWritesNoSaveableKeysAndKeepsTheOthers) {
    WriteSave(R"({"playerSaveData": {"money": 4}, "perksSaveData": {"bombs": 2, "hint": 0}})");
    NewSaveManager manager(5.0f);
    ProbeSaveable a("a"), b("b");
    manager.RegisterSaveable(a);
    manager.RegisterSaveable(b);
    manager.UnregisterAll();
    EXPECT_EQ(manager.SaveableCount(), 0u);
    // With nothing registered, a request must still keep the keys in the file that belong to other
    // managers.
    SaveEventBus::Publish(SaveEventType::Immediately);
    EXPECT_EQ(Document(),
              nlohmann::json::parse(
                  R"({"playerSaveData": {"money": 4}, "perksSaveData": {"bombs": 2, "hint": 0}})"));
    EXPECT_EQ(a.saves + b.saves, 0);
}

TEST_F(NewSaveManagerTest, DisposedManagerIgnoresTheSaveBus) {
    NewSaveManager manager(5.0f);
    ProbeSaveable probe("probe");
    manager.RegisterSaveable(probe);
    manager.Dispose();
    SaveEventBus::Publish(SaveEventType::Immediately);
    SaveEventBus::Publish(SaveEventType::Delayed);
    // Runs past the five-second delay, so a delayed request that had slipped through would have
    // created the file by now.
    world.StepSeconds(6.0f, 0.05f);
    EXPECT_EQ(probe.saves, 0);
    EXPECT_FALSE(Engine::SaveFile::Exists());
}

// A saveable that fails mid-save leaves the previous file as it was and its error reaches the
// publisher (a file that cannot be written is reported instead); a failed load stops at the failing saveable.
TEST_F(NewSaveManagerTest, FailuresPropagateAndLeaveTheFileAsItWas) {
    WriteSave(R"({"a": 100})");
    const std::string before = SaveText();
    NewSaveManager manager(5.0f);
    ProbeSaveable a("a"), failing("b"), c("c");
    manager.RegisterSaveable(a);
    manager.RegisterSaveable(failing);
    manager.RegisterSaveable(c);
    failing.failSave = true;
    failing.failLoad = true;

    EXPECT_THROW(SaveEventBus::Publish(SaveEventType::Immediately), std::runtime_error);
    EXPECT_EQ(SaveText(), before);

    EXPECT_THROW(manager.Load(), std::runtime_error);
    EXPECT_EQ(a.loads, 1);
    EXPECT_EQ(c.loads, 0);

    // A file that cannot be written is reported, not raised: the game goes on.
    failing.failSave = false;
    Engine::AtomicFile::InjectFailureAfter(4);
    EXPECT_NO_THROW(SaveEventBus::Publish(SaveEventType::Immediately));
    EXPECT_EQ(SaveText(), before);
    EXPECT_TRUE(CoreTemplate::Scripts::SaveFaults::Failing());
}

TEST_F(NewSaveManagerTest, DelayedSaveOutlivingItsManagerDoesNothing) {
    auto manager = std::make_unique<NewSaveManager>(1.0f);
    SaveEventBus::Publish(SaveEventType::Delayed);
    // Destroys the manager while its one-second delay is pending. The two seconds that follow must
    // neither reach the dead manager nor create a file.
    manager.reset();
    world.StepSeconds(2.0f, 0.05f);
    EXPECT_FALSE(Engine::SaveFile::Exists());
    EXPECT_EQ(SaveEventBus::ListenerCount(SaveEventType::Delayed), 0u);
}

TEST_F(NewSaveManagerTest, ItemRegistersWhileItExistsAndStoresItsHitPoints) {
    // Registered before the item is created, because the component finds its manager through the
    // locator; the count is 1 directly after AddComponent.
    ServiceLocator::RegisterService(std::make_shared<NewSaveManager>(5.0f));
    NewSaveManager& manager = ServiceLocator::GetService<NewSaveManager>();
    Engine::SceneObject& object = world.CreateObject("Item");
    object.AddComponent<Item>();
    EXPECT_EQ(manager.SaveableCount(), 1u);
    SaveEventBus::Publish(SaveEventType::Immediately);
    EXPECT_EQ(Document()["item.hp"], 0);

    Engine::Destroy(object);
    // The item unregisters when its destruction completes, at the end of this step, not at the
    // Destroy call.
    world.Step();
    EXPECT_EQ(manager.SaveableCount(), 0u);

    // Destroyed after the manager is gone, an item goes quietly.
    Engine::SceneObject& late = world.CreateObject("Late");
    late.AddComponent<Item>();
    // Drops the service while the item is still registered with it. From here on the manager
    // reference above must not be used.
    ServiceLocator::Reset();
    Engine::Destroy(late);
    EXPECT_NO_THROW(world.Step());
}

}  // namespace
