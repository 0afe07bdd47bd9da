#pragma once

// Lifecycle of a component, in the order the world calls it (all on the main thread):
//   Awake       once, when the component exists on an object that is active in the hierarchy
//               (at once for AddComponent, after the whole batch is built for a loaded scene or
//               an instantiated template; components of a batch wake in execution-priority order).
//               May look up other objects, register itself, subscribe, start routines.
//   OnEnable    after Awake, and each time the component or its object becomes enabled/active again.
//   Start       once, before the first Update after the component is enabled.
//   FixedUpdate every physics step of 0.02 s, before the simulation advances.
//   Update      once per frame; LateUpdate after every Update and the routines of the frame.
//   OnDisable   when the component or its object stops being enabled/active, and before OnDestroy.
//   OnDestroy   once, at the end of the frame in which the component or its object was destroyed
//               (only for components that woke up).
// Collision and trigger callbacks run after the physics step that found the contact.
// A callback that throws is logged with its object and type; the frame and the other components go on.
// Destroy() is deferred to the end of the frame; until then the component still runs and reads as
// present. Deactivating or destroying the object stops the component's routines.

#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
class World;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    /// The scene object this component is attached to.
    SceneObject& Owner() const { return *_owner; }
    /// The owner's transform.
    Transform& GetTransform() const;
    /// The owner's world: the one to register with, query and start routines in.
    World& GetWorld() const;

    /// The component's own enabled flag (editor-set `enabled`).
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    /// Whether Start has begun (it is true inside Start and from then on).
    bool HasStarted() const { return _started; }
    /// Whether Destroy was called for it (it goes at the end of the frame).
    bool PendingDestroy() const { return _pendingDestroy; }

    /// Lower runs earlier: Awake order within a batch, and the order of the frame callbacks.
    virtual std::int32_t ExecutionPriority() const { return 0; }

    /// Starts `routine` on this component; it runs its first step now. Returns a handle to stop it.
    /// On an object that is not active in the hierarchy nothing starts and the handle is empty.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Namespace-qualified type name from the registry ("Game.Structures.Connector"), or the
    /// compiler's name with dots for unregistered types.
    std::string TypeName() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    // Physics callbacks are public so the physics layer can deliver them.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}

private:
    friend class World;
    friend class SceneObject;

    SceneObject* _owner = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledState = false;  // OnEnable ran and OnDisable has not since
    bool _pendingDestroy = false;
    bool _inUpdateList = false;
    std::size_t _updateIndex = static_cast<std::size_t>(-1);  // slot in the world's update list
};

}  // namespace Engine
