#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "core/events/GameEvents.h"
#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/RunReport.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/RecordingAnalytics.h"
#include "engine/sdk/RecordingHapticsDevice.h"
#include "engine/storage/Preferences.h"
#include "testing/GameTestWorld.h"

// Prediction: whatever an isolated world does through the process-wide entry points (buses,
// services, singletons, clocks, random streams, backends, preferences, the run report) lands in
// its own context; the game's world, stepped in between, sees none of it, and sees its own state
// again as soon as the isolated world's scope ends.

namespace WorldContextTesting {

using CoreTemplate::Scripts::CurrencyEventBus;
using CoreTemplate::Scripts::CurrencyEventType;
using CoreTemplate::Scripts::IService;
using CoreTemplate::Scripts::ServiceLocator;

struct Probe : IService {
    void Dispose() override {}
};

class Only : public CoreTemplate::Scripts::Singleton<Only> {};

struct Heard {
    int count = 0;
    void On() { ++count; }
};

struct Case {
    const char* what;
    // Done inside the isolated world.
    std::function<void()> inCopy;
    // True when the game's world shows no trace of it.
    std::function<bool()> gameUntouched;
};

TEST(WorldContext, WhatAnIsolatedWorldDoesStaysInIt) {
    Game::Testing::GameTestWorld game;
    game.CreateScene();
    Heard gameHeard;
    CurrencyEventBus::Subscribe(CurrencyEventType::MoneyOnChange, &gameHeard, &Heard::On);
    auto gameAnalytics = std::make_unique<Engine::RecordingAnalytics>();
    const Engine::RecordingAnalytics& gameEvents = *gameAnalytics;
    Engine::Analytics::SetCurrent(std::move(gameAnalytics));
    game.Step(3);
    const Only& gameOnly = Only::I();
    const std::filesystem::path gameData = Engine::Application::DataDirectory();
    const std::filesystem::path copyData = game.DataDirectory() / "copy";
    std::filesystem::create_directories(copyData);

    Engine::World copy(Engine::World::Isolated{});
    Heard copyHeard;
    std::int64_t gameFrames = 0;
    Engine::Random::Streams gameStreams;
    const Case cases[] = {
        {"a publication", [] { CurrencyEventBus::Publish(CurrencyEventType::MoneyOnChange); },
         [&] { return gameHeard.count == 0; }},
        {"a subscription",
         [&] { CurrencyEventBus::Subscribe(CurrencyEventType::GemsOnChange, &copyHeard, &Heard::On); },
         [] { return CurrencyEventBus::ListenerCount(CurrencyEventType::GemsOnChange) == 0; }},
        {"a service", [] { ServiceLocator::RegisterService<Probe>(std::make_shared<Probe>()); },
         [] { return !ServiceLocator::HasService<Probe>(); }},
        {"a singleton", [] { Only::I(); }, [&] { return &Only::I() == &gameOnly; }},
        {"frames",
         [&] {
             copy.Step(0.02f);
             copy.Step(0.02f);
         },
         [&] { return Engine::Time::FrameCount() == gameFrames; }},
        {"random draws",
         [] {
             Engine::Random::Value();
             Engine::Random::EffectValue();
         },
         [&] {
             return Engine::Random::CurrentStreams().game == gameStreams.game &&
                    Engine::Random::CurrentStreams().effects == gameStreams.effects;
         }},
        {"an analytics event",
         [] {
             Engine::Analytics::SetCurrent(std::make_unique<Engine::RecordingAnalytics>());
             Engine::Analytics::Current().ProgressionEvent(Engine::ProgressionStatus::Complete, "LEVEL 2",
                                                           12.0);
         },
         [&] { return gameEvents.Events().empty(); }},
        {"a data directory", [&] { Engine::Application::SetDataDirectory(copyData); },
         [&] { return Engine::Application::DataDirectory() == gameData; }},
        {"a preference",
         [] {
             Engine::Preferences::SetInt("LevelToLoad", 7);
             Engine::Preferences::Flush();
         },
         [] { return !Engine::Preferences::HasKey("LevelToLoad"); }},
        {"a run report figure",
         [] {
             Engine::RunReport::Add(
                 "copy", [] { return nlohmann::json(1); }, nullptr);
         },
         [] { return !Engine::RunReport::Collect().contains("copy"); }},
    };
    for (const Case& c : cases) {
        gameFrames = Engine::Time::FrameCount();
        gameStreams = Engine::Random::CurrentStreams();
        {
            const Engine::World::Scope scope(copy);
            c.inCopy();
        }
        EXPECT_TRUE(c.gameUntouched()) << c.what << " reached the game's world";
        game.Step();
    }
    // And the copy kept what it did.
    {
        const Engine::World::Scope scope(copy);
        EXPECT_TRUE(ServiceLocator::HasService<Probe>()) << "the copy's service";
        EXPECT_EQ(Engine::Preferences::GetInt("LevelToLoad"), 7) << "the copy's preference";
        EXPECT_EQ(Engine::Time::FrameCount(), 2) << "the copy's frames";
    }
    EXPECT_TRUE(std::filesystem::exists(copyData / Engine::Preferences::FileName))
        << "written in the copy's folder";
    EXPECT_FALSE(std::filesystem::exists(game.DataDirectory() / Engine::Preferences::FileName));
    CurrencyEventBus::Unsubscribe(CurrencyEventType::MoneyOnChange, &gameHeard, &Heard::On);
}

}  // namespace WorldContextTesting
