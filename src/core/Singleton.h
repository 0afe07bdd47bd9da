#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/TypeName.h"
#include "engine/core/World.h"
#include "engine/core/WorldContext.h"

namespace CoreTemplate::Scripts {

/// Base of scene components of which a game has one: `T::I()` finds or creates the instance, and
/// the creation step (Awake) of any further component of type T destroys that component's object.
/// T is the deriving component type. An instance whose scene object has been destroyed counts as
/// absent, so the next lookup or the next created T takes its place.
///
/// A derived class that overrides Awake calls `Singleton<T>::Awake()` first; a derived class that
/// must survive whole-scene replacement sets `PersistAcrossScenes = true` in its constructor.
template <typename T>
class Singleton : public Engine::Component {
public:
    /// The instance: the current one, else the first active T in the loaded scenes, else a new T
    /// on a new object named after T's class name in the active scene. Never absent.
    static T& I() {
        Engine::Ref<T>& instance = Instance();
        if (T* current = instance.Get())
            return *current;
        Engine::World& world = Engine::World::Current();
        if (T* found = world.FindFirst<T>(Engine::Include::ActiveOnly)) {
            instance = Engine::Ref<T>(found);
            return *found;
        }
        Engine::SceneObject& object = world.CreateObject(Engine::ShortTypeName<T>());
        // Its creation step runs inside AddComponent and registers it.
        T& created = object.AddComponent<T>();
        instance = Engine::Ref<T>(&created);
        return created;
    }

    /// The instance if there is one, without searching or creating (nullptr otherwise).
    static T* Existing() { return Instance().Get(); }

protected:
    /// The creation step: registers this component as the instance, or destroys its object (at the
    /// end of the frame) as a duplicate. Overrides call it first.
    void Awake() override {
        T* self = static_cast<T*>(this);
        Engine::Ref<T>& instance = Instance();
        if (!instance) {
            instance = Engine::Ref<T>(self);
            if (PersistAcrossScenes)
                GetWorld().MarkPersistent(Owner());
        } else if (instance.Get() != self) {
            Engine::Log::Warning("An instance of " + Engine::ShortTypeName<T>() +
                                 " already exists. Destroying object!");
            GetWorld().Destroy(Owner());
        }
        // Otherwise a lookup found this component before its creation step ran; it is already the
        // instance and, as such, is not marked to survive scene replacement.
    }

    /// When true, the instance's object survives whole-scene replacement. Read in the creation step.
    bool PersistAcrossScenes = false;

private:
    // One instance per world context: an isolated world finds and makes its own.
    struct InstanceSlot {
        Engine::Ref<T> instance;
    };
    static Engine::Ref<T>& Instance() { return Engine::WorldLocal<InstanceSlot>::Get().instance; }
};

}  // namespace CoreTemplate::Scripts
