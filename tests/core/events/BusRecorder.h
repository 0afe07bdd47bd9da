#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/events/EventBus.h"
#include "core/events/EventBusParam.h"
#include "core/events/GameEvents.h"

namespace CoreTests {

/// Empties every bus of the game's catalogue: buses are static, so fixtures of tests that subscribe
/// (directly or through services and components) call it in SetUp and TearDown.
inline void ClearGameEventBuses() {
    using namespace CoreTemplate::Scripts;
    GameStateEventBus::Clear();
    CurrencyEventBus::Clear();
    PrefsEventBus::Clear();
    SaveEventBus::Clear();
    PerksEventBus::Clear();
    ScenarioEventBus::Clear();
    SceneLoadEventBus::Clear();
    DemolishEventBus::Clear();
    StructureEventBus::Clear();
}

/// Records every publication of the given keys of a payload-free bus, in order, while it lives.
template <typename T>
class BusRecorder {
public:
    explicit BusRecorder(std::initializer_list<T> keys) : _keys(keys) {
        for (T key : _keys)
            CoreTemplate::Scripts::EventBus<T>::Subscribe(key, ListenerFor(key));
    }
    ~BusRecorder() {
        for (T key : _keys)
            CoreTemplate::Scripts::EventBus<T>::Unsubscribe(key, ListenerFor(key));
    }
    BusRecorder(const BusRecorder&) = delete;
    BusRecorder& operator=(const BusRecorder&) = delete;

    /// The keys published, in publication order.
    std::vector<T> events;

private:
    Engine::Delegate<> ListenerFor(T key) {
        return Engine::Delegate<>(
            this, [this, key] { events.push_back(key); }, static_cast<std::uintptr_t>(key) + 1);
    }
    std::vector<T> _keys;
};

/// Records every publication of the given keys of a payload bus, with the payload, while it lives.
template <typename T, typename TP>
class PayloadBusRecorder {
public:
    explicit PayloadBusRecorder(std::initializer_list<T> keys) : _keys(keys) {
        for (T key : _keys)
            CoreTemplate::Scripts::EventBusParam<T, TP>::Subscribe(key, ListenerFor(key));
    }
    ~PayloadBusRecorder() {
        for (T key : _keys)
            CoreTemplate::Scripts::EventBusParam<T, TP>::Unsubscribe(key, ListenerFor(key));
    }
    PayloadBusRecorder(const PayloadBusRecorder&) = delete;
    PayloadBusRecorder& operator=(const PayloadBusRecorder&) = delete;

    /// (key, payload) per publication, in publication order.
    std::vector<std::pair<T, TP>> events;

private:
    Engine::Delegate<TP> ListenerFor(T key) {
        return Engine::Delegate<TP>(
            this, [this, key](TP payload) { events.emplace_back(key, payload); },
            static_cast<std::uintptr_t>(key) + 1);
    }
    std::vector<T> _keys;
};

}  // namespace CoreTests
