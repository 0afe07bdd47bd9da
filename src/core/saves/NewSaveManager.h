#pragma once

#include <memory>
#include <vector>

#include "core/IService.h"
#include "core/saves/ISaveable.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/storage/SaveFile.h"

namespace CoreTemplate::Scripts {

/// The service that writes the registered saveable objects into the save file, at once or after a
/// delay on request of the save bus, and lets them load when the game starts.
class NewSaveManager : public IService {
public:
    /// Key of the delayed save in the routine runner.
    static constexpr const char* SaveCoroutineId = "GameSaveDelay";

    /// `delay`: game seconds between the last delayed-save request and the save.
    explicit NewSaveManager(float delay);
    ~NewSaveManager() override;
    NewSaveManager(const NewSaveManager&) = delete;
    NewSaveManager& operator=(const NewSaveManager&) = delete;

    /// Creates the save file if it is missing (with the registered saveables), then lets every
    /// saveable load. An error of one saveable stops the walk and propagates.
    void Load();

    /// Adds `saveable` to the set; adding it again changes nothing.
    void RegisterSaveable(ISaveable& saveable);
    /// Removes `saveable` from the set; absent: nothing.
    void UnregisterSaveable(ISaveable& saveable);
    /// Removes every saveable.
    void UnregisterAll();

    /// Stops listening to the save bus.
    void Dispose() override;

    /// Number of registered saveables.
    std::size_t SaveableCount() const { return _saveables.size(); }
    /// Game seconds a delayed save waits.
    float Delay() const { return _delay; }

private:
    /// Writes every registered saveable and commits the file; the writer is closed in every case.
    void Save();
    /// Save, with a file that cannot be written reported to SaveFaults instead of raised.
    void SaveReportingFaults();
    /// (Re)starts the delayed save in the routine runner.
    void SaveGameDataDelayed();
    static Engine::Routine SaveRoutine(Engine::LifeId alive, NewSaveManager* manager, float delay);

    // Registration order is the set's enumeration order (deterministic; each member at most once).
    std::vector<ISaveable*> _saveables;
    const Engine::SaveSettings _settings;
    const float _delay;
    // Lets a delayed save that outlives this manager (it belongs to the routine runner) see that
    // the manager is gone instead of calling into freed memory. A service may outlive the world
    // it was made in, so its life is kept in the run's table.
    Engine::Lifetime _life{Engine::ObjectTable::Run()};
    bool _subscribed = false;
};

}  // namespace CoreTemplate::Scripts
