#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/WorldContext.h"

namespace Engine {

/// An engine subsystem that lives as long as its world (physics, scene loading, rendering, input).
/// The world calls its hooks at fixed points of every frame.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    /// The class name ("Renderer", "PhysicsWorld"), set when the world makes the system; it names
    /// the system in the messages of its failures.
    const std::string& SystemName() const { return _systemName; }
    /// Before anything else in the frame (platform events, touch input).
    virtual void BeginFrame() {}
    /// After the FixedUpdate callbacks of one physics step; `dt` is the step length in seconds.
    virtual void FixedStep(float /*dt*/) {}
    /// After LateUpdate (scene operations advance here).
    virtual void AfterLateUpdate() {}
    /// Drawing the frame.
    virtual void Render() {}
    /// Called before `object` is destroyed, while its components are still attached.
    virtual void OnObjectDestroying(SceneObject& /*object*/) {}
    /// Lower runs first among systems.
    virtual std::int32_t SystemOrder() const { return 0; }

private:
    friend class World;
    std::string _systemName;
};

/// Everything one running game holds: the loaded scenes with their objects, the frame loop's
/// callback lists, the routines, the deferred destruction queue and the engine subsystems.
///
/// Query order: scenes in load order (the persistent scene last), each scene's roots in sibling
/// order, each hierarchy depth first in child order, each object's components in the order added.
/// Include::ActiveOnly skips objects that are not active in the hierarchy (and everything under
/// them); a disabled component on an active object is still found.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Tag of the constructor of an isolated world.
    struct Isolated {};
    /// A world with a context of its own (buses, services, singletons, clocks, backends): it runs
    /// beside the others without touching them, and is current only while it is stepped or
    /// entered with a Scope.
    explicit World(Isolated);

    /// The world the running code belongs to: the one being stepped or entered with a Scope, else
    /// the one most recently made that is still alive (isolated worlds aside).
    static World& Current();
    static bool HasCurrent();

    /// Makes `world` the current one for as long as the scope lives, then the one before it again.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* _previous;
    };

    /// The state this world's code reaches through WorldLocal: its own when isolated, else the
    /// process's.
    WorldContext& Context() { return _ownContext ? *_ownContext : WorldContext::Process(); }
    bool IsIsolated() const { return _ownContext != nullptr; }

    // Scenes.
    Scene& CreateScene(std::string name, std::int32_t buildIndex = -1, std::string path = "");
    /// Loaded scenes in load order, without the persistent scene.
    std::vector<Scene*> Scenes() const;
    /// The scene that objects created without a parent go to: the first scene loaded.
    Scene& ActiveScene();
    /// The scene of objects that survive whole-scene replacement; made on first use.
    Scene& PersistentScene();
    Scene* FindSceneByBuildIndex(std::int32_t buildIndex) const;
    /// Moves a root object (and its hierarchy) into the persistent scene.
    void MarkPersistent(SceneObject& object);
    /// Destroys every object of `scene` now (OnDisable, OnDestroy) and forgets the scene.
    void UnloadSceneNow(Scene& scene);
    /// Unloads every scene except the persistent one.
    void UnloadAllScenesNow();

    // Objects.
    /// A new empty object, at the end of `parent`'s children or of `scene`'s roots (default: the active
    /// scene).
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr, Scene* scene = nullptr);
    /// Destroys the object (with its children) at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    /// Destroys now, for tools and tests. While the world walks its objects (a frame step, the
    /// Awake and OnEnable of new components, destruction callbacks, a VisitObjects query) it is
    /// refused for an object holding a component that has woken up, with an InvalidOperationError
    /// that names Destroy as the remedy: a callback of that object may be running.
    void DestroyImmediate(SceneObject& object);
    /// Destroys one component now, under the same rule: refused for a component that has woken up
    /// while the world walks its objects.
    void DestroyImmediate(Component& component);
    /// Whether the world is walking its objects now (DestroyImmediate would be refused).
    bool IsWalking() const { return _walking > 0; }

    template <typename T>
    T* FindFirst(Include include = Include::ActiveOnly) const {
        T* found = nullptr;
        VisitObjects(include, [&](const SceneObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindAll(Include include = Include::ActiveOnly) const {
        std::vector<T*> result;
        VisitObjects(include, [&](const SceneObject& object) {
            for (T* component : object.GetComponents<T>())
                result.push_back(component);
            return true;
        });
        return result;
    }
    /// The first active object with this tag, or nullptr.
    SceneObject* FindWithTag(std::string_view tag) const;

    template <typename Visit>
    void VisitObjects(Include include, Visit&& visit) const {
        const Walk walk(*this);
        for (Scene* scene : QueryScenes()) {
            for (const auto& root : scene->_roots) {
                if (!root->VisitHierarchy(include, visit))
                    return;
            }
        }
    }

    /// One frame of `dt` real seconds: input, Start for what was built since the last frame, fixed
    /// steps, Start for what the fixed steps woke, Update, routines, LateUpdate, systems, render,
    /// deferred destruction.
    void Step(float dt);
    /// Starts the level clock of Time (the first scene finished loading).
    void StartLevelClock();
    /// Game seconds carried towards the next physics step (below Time::FixedDeltaTime); saved and
    /// put back with a snapshot of a level, so that its physics steps fall on the same frames.
    float FixedAccumulator() const { return _fixedAccumulator; }
    void SetFixedAccumulator(float seconds) { _fixedAccumulator = seconds; }

    RoutineScheduler& Routines() { return _routines; }
    /// The slots that handles to this world's objects and components are checked against.
    ObjectTable& Objects() { return _objects; }

    /// The subsystem of type T, made on first use.
    template <typename T>
    T& GetSystem() {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        if (it != _systemIndex.end())
            return static_cast<T&>(*it->second);
        auto system = std::make_unique<T>(*this);
        system->_systemName = ShortTypeName<T>();
        T& ref = *system;
        AddSystem(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    template <typename T>
    T* FindSystem() const {
        auto it = _systemIndex.find(std::type_index(typeid(T)));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// While a batch is open, new components wait; when the outermost batch closes they wake
    /// in execution-priority order (then creation order). Scene loading and instantiation use it.
    class Batch {
    public:
        explicit Batch(World& world);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        World& _world;
    };

private:
    friend class SceneObject;
    friend class Component;

    // Marks the world as walking its objects for as long as it lives.
    class Walk {
    public:
        explicit Walk(const World& world) : _world(world) { ++_world._walking; }
        ~Walk() { --_world._walking; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        const World& _world;
    };

    std::vector<Scene*> QueryScenes() const;
    void AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system);

    // Lifecycle plumbing used by SceneObject and Component.
    void ComponentAttached(Component& component);
    void Activate(std::vector<Component*> components);
    // Awake and OnEnable for one component, unless earlier callbacks destroyed or deactivated it.
    void ActivateOne(const Ref<Component>& component);
    void Wake(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component);
    void CollectActivated(SceneObject& object, std::vector<Component*>& out);
    void DeactivateHierarchy(SceneObject& object);
    void DestroyNow(SceneObject& object);
    // Whether a callback of `object` or of something under it may have run (and may be running).
    static bool HasWokenComponents(const SceneObject& object);
    void DestroyComponentNow(Component& component);
    void RunDestroyCallbacks(SceneObject& object);
    void FlushDestroyQueue();
    void AddToUpdateList(Component& component);
    void RemoveFromUpdateList(Component& component);
    void MergePendingUpdates();
    void RunPendingStarts();
    void CompactUpdateList();
    void ReindexUpdateList(std::size_t first);

    template <typename Callback>
    void ForEachBehaviour(Callback&& callback);

    // First member, so it goes last: every object of the world has ended its life by then.
    ObjectTable _objects;
    std::unique_ptr<WorldContext> _ownContext;  // isolated worlds only
    std::vector<std::unique_ptr<Scene>> _scenes;
    std::unique_ptr<Scene> _persistentScene;
    std::vector<Component*> _behaviours;  // sorted by priority, then order of waking
    std::vector<Component*> _pendingBehaviours;
    std::vector<Ref<Component>> _pendingStart;
    std::vector<Ref<Component>> _startScratch;
    std::vector<Ref<SceneObject>> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    std::vector<Component*> _batched;
    int _batchDepth = 0;
    int _iterating = 0;
    mutable int _walking = 0;
    bool _behavioursHaveHoles = false;
    float _fixedAccumulator = 0.0f;
    RoutineScheduler _routines;
    std::vector<std::unique_ptr<WorldSystem>> _systems;
    std::unordered_map<std::type_index, WorldSystem*> _systemIndex;
    World* _previous = nullptr;
};

/// Shorthands for World::Destroy on the world the object or component belongs to.
inline void Destroy(SceneObject& object) {
    object.GetWorld().Destroy(object);
}
inline void Destroy(Component& component) {
    component.GetWorld().Destroy(component);
}

}  // namespace Engine
