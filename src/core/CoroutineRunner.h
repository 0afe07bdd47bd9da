#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/Singleton.h"
#include "engine/core/Routine.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace CoreTemplate::Scripts {

/// Runs routines under string identifiers: starting a routine under an identifier in use first
/// stops the earlier one (a restartable timer), and a routine can be cancelled by its identifier.
/// The routines run on this component, so they live as long as its scene object.
class CoroutineRunner : public Singleton<CoroutineRunner> {
public:
    /// Stops the routine filed under `id` (if any), then starts `routine` here and files it under `id`.
    void RunCoroutine(const std::string& id, Engine::Routine routine);
    /// Stops the routine filed under `id` and forgets the identifier; nothing if `id` is not filed.
    void CancelCoroutine(std::string_view id);
    /// Forgets every identifier without stopping the routines: they run to their end, out of reach.
    void Reset();

    /// Whether `id` is filed (an entry stays after its routine finished on its own).
    bool IsFiled(std::string_view id) const { return _coroutines.find(id) != _coroutines.end(); }
    /// Whether the routine filed under `id` is still running.
    bool IsRunning(std::string_view id) const;

    static void Describe(Engine::FieldList<CoroutineRunner>&);

private:
    std::map<std::string, Engine::RoutineHandle, std::less<>> _coroutines;
};

}  // namespace CoreTemplate::Scripts
