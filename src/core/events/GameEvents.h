#pragma once

// The game's event catalogue: every event enumeration, the two payload records and the named buses.

#include <cstdint>

#include "core/events/EventBus.h"
#include "core/events/EventBusParam.h"
#include "core/events/ScenarioType.h"

namespace CoreTemplate::Scripts {

/// The game's states; published with the same value as payload.
enum class GameStateEventType : std::int32_t {
    Menu = 0,
    GameplayDefault = 1,
    GameplaySpecial = 2,
    WinGame = 3,
    LoseGame = 4,
    Settings = 5,
    Previous = 6,
};

/// A wallet balance changed.
enum class CurrencyEventType : std::int32_t {
    MoneyOnChange = 0,
    GemsOnChange = 1,
    TicketsOnChange = 2,
};

/// A player preference changed; the payload is the new value (volumes 0..1, vibration 1 or 0).
enum class PrefsEventType : std::int32_t {
    OnSoundVolumeChanged = 0,
    OnMusicVolumeChanged = 1,
    OnVibrationChanged = 2,
};

/// A request to the save manager.
enum class SaveEventType : std::int32_t {
    Immediately = 0,
    Delayed = 1,
};

/// Booster counts changed or a booster was used.
enum class PerksEventType : std::int32_t {
    ChangeBomb = 0,
    ChangeHint = 1,
    UseBomb = 2,
    UseHint = 3,
};

/// The level's scenario reached its end.
enum class ScenarioEventType : std::int32_t {
    Success = 0,
    Failed = 1,
};

/// A level scene finished loading or unloading.
enum class SceneLoadEventType : std::int32_t {
    Load = 0,
    Unload = 1,
};

/// The structure recomputed its demolition progress.
enum class DemolishEventType : std::int32_t {
    DemolishProgressChanged = 0,
};

/// Something happened to a part of the structure.
enum class StructureEventType : std::int32_t {
    ConnectorDetached = 0,
    StructurePartCollided = 1,
};

/// Payload of SceneLoadEventType: the kind of the level that was loaded (Default on unload).
struct SceneLoadData {
    SceneLoadData() = default;
    explicit SceneLoadData(::CoreTemplate::Scripts::ScenarioType scenarioType) : ScenarioType(scenarioType) {}
    bool operator==(const SceneLoadData&) const = default;

    /// The loaded level's kind.
    ::CoreTemplate::Scripts::ScenarioType ScenarioType = ::CoreTemplate::Scripts::ScenarioType::Default;
};

/// Payload of DemolishEventType: the structure's demolition state.
struct DemolishData {
    DemolishData() = default;
    DemolishData(float progress, std::int32_t connectorsTotalCount, std::int32_t connectorsDestroyedCout)
        : Progress(progress),
          ConnectorsTotalCount(connectorsTotalCount),
          ConnectorsDestroyedCout(connectorsDestroyedCout) {}
    bool operator==(const DemolishData&) const = default;

    /// Demolition progress, 0 to 1.
    float Progress = 0.0f;
    /// Connectors the structure counts.
    std::int32_t ConnectorsTotalCount = 0;
    /// Counted connectors detached so far.
    std::int32_t ConnectorsDestroyedCout = 0;
};

// The named buses add nothing: each shares the map of the generic bus with the same arguments.

/// Wallet changes.
class CurrencyEventBus : public EventBus<CurrencyEventType> {};
/// Save requests.
class SaveEventBus : public EventBus<SaveEventType> {};
/// Booster changes and uses.
class PerksEventBus : public EventBus<PerksEventType> {};
/// Scenario outcomes.
class ScenarioEventBus : public EventBus<ScenarioEventType> {};
/// Structure happenings.
class StructureEventBus : public EventBus<StructureEventType> {};
/// Preference changes with the new value.
class PrefsEventBus : public EventBusParam<PrefsEventType, float> {};
/// Game-state changes; the payload repeats the key: `Publish(Settings, Settings)`.
class GameStateEventBus : public EventBusParam<GameStateEventType, GameStateEventType> {};
/// Level loads and unloads with the level's kind.
class SceneLoadEventBus : public EventBusParam<SceneLoadEventType, SceneLoadData> {};
/// Demolition progress.
class DemolishEventBus : public EventBusParam<DemolishEventType, DemolishData> {};

}  // namespace CoreTemplate::Scripts
