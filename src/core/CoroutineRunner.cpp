/*
 * Keeps one routine handle per identifier, replacing or dropping it as routines are started and
 * cancelled.
 */
#include "core/CoroutineRunner.h"

#include "engine/core/TypeRegistry.h"

namespace CoreTemplate::Scripts {

void CoroutineRunner::RunCoroutine(const std::string& id, Engine::Routine routine) {
    // Without this the new handle would overwrite the old one, leaving the earlier routine running
    // with no way to cancel it by identifier.
    CancelCoroutine(id);
    const Engine::RoutineHandle handle = StartRoutine(std::move(routine));
    _coroutines.insert_or_assign(id, handle);
}

void CoroutineRunner::CancelCoroutine(std::string_view id) {
    auto it = _coroutines.find(id);
    if (it == _coroutines.end())
        return;
    // The handle is copied out first because erasing invalidates the iterator.
    const Engine::RoutineHandle handle = it->second;
    _coroutines.erase(it);
    StopRoutine(handle);
}

void CoroutineRunner::Reset() {
    _coroutines.clear();
}

bool CoroutineRunner::IsRunning(std::string_view id) const {
    auto it = _coroutines.find(id);
    return it != _coroutines.end() && GetWorld().Routines().IsRunning(it->second);
}

void CoroutineRunner::Describe(Engine::FieldList<CoroutineRunner>&) {}

}  // namespace CoreTemplate::Scripts

BOLTFALL_REGISTER_COMPONENT(CoreTemplate::Scripts::CoroutineRunner)
