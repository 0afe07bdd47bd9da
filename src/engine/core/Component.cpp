/*
 * Reaches everything outside the component through `_owner`: its transform, its world, and through
 * the world the enable callbacks and the routine scheduler. SetEnabled null-checks the owner, but
 * the routine methods and GetTransform dereference it directly, so they need a component that is
 * already attached.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _owner->GetTransform();
}

World& Component::GetWorld() const {
    return _owner->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // The flag is stored before this test, so an inactive or unawakened component keeps the new
    // setting without any callback. The null check must come first, because GetWorld dereferences
    // `_owner`.
    if (!_owner || !_owner->ActiveInHierarchy() || !_awoken)
        return;
    // Called from inside Awake the component has not been enabled yet; OnEnable and OnDisable
    // must pair up, so only a real change of state is reported.
    World& world = GetWorld();
    if (enabled && !_enabledState) {
        world.EnableComponent(*this);
    } else if (!enabled && _enabledState) {
        world.DisableComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _owner && _owner->ActiveInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_owner->ActiveInHierarchy()) {
        Log::Warning("Routine couldn't be started because the object '" + _owner->Path() + "' is inactive.");
        return {};
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    GetWorld().Routines().StopAll(*this);
}

std::string Component::TypeName() const {
    return TypeRegistry::NameOf(*this);
}

}  // namespace Engine
