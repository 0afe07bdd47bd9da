#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/ServiceLocator.h"
#include "core/events/GameEvents.h"
#include "core/saves/SaveFaults.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveFile.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/testing/TestWorld.h"
#include "testing/GameTestWorld.h"

namespace SavesTesting {

/// A fresh world with its own data directory, and the static buses and the service locator
/// emptied before and after.
class SavesFixture : public ::testing::Test {
protected:
    SavesFixture() {
        Engine::AtomicFile::ClearInjectedFailure();
        CoreTemplate::Scripts::SaveFaults::Reset();
    }
    ~SavesFixture() override {
        Engine::AtomicFile::ClearInjectedFailure();
        CoreTemplate::Scripts::SaveFaults::Reset();
    }

    std::filesystem::path SavePath() const { return world.DataDirectory() / "save.json"; }
    std::string SaveText() const { return StorageTestSupport::ReadText(SavePath()); }
    nlohmann::json Document() const { return nlohmann::json::parse(SaveText()); }
    void WriteSave(const std::string& text) const { StorageTestSupport::WriteText(SavePath(), text); }

    Game::Testing::GameTestWorld world;
};

/// Counts the publications of one bus event.
template <typename Bus, typename EventType>
class PublicationCounter {
public:
    explicit PublicationCounter(EventType type) : _type(type) {
        Bus::Subscribe(type, typename Bus::Listener(
                                 this, [this] { ++_count; }, 1));
    }
    // The callback differs from the subscribed one, so the match rests on this and the id 1; the
    // counter must therefore stay at one address.
    ~PublicationCounter() {
        Bus::Unsubscribe(_type, typename Bus::Listener(
                                    this, [] {}, 1));
    }
    int Count() const { return _count; }

private:
    EventType _type;
    int _count = 0;
};

}  // namespace SavesTesting
