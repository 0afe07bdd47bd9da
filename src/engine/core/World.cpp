#include "engine/core/World.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
// The world that Current returns. Each constructor puts its own world here and remembers the one
// before, so worlds can nest and the inner one's destructor hands the place back.
World* g_current = nullptr;
constexpr int MaxFixedStepsPerFrame = 8;

// A callback that throws loses the rest of its own step, as in any frame loop that must go on:
// the error is logged with the component that raised it, and the frame and the other
// components carry on.
template <typename Call>
void Guarded(Component& component, const char* callback, Call&& call) {
    // Taken before the call because the callback may destroy its own component; the error message
    // is built afterwards and must not touch a dead object.
    Ref<Component> alive(&component);
    auto where = [&]() -> std::string {
        const Component* live = alive.Get();
        return live ? "'" + live->Owner().Path() + "' (" + live->TypeName() + ")" : "a destroyed component";
    };
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error(std::string(callback) + " of " + where() + " failed: " + error.what());
    } catch (...) {
        Log::Error(std::string(callback) + " of " + where() + " failed with an unknown error");
    }
}

// A system hook that throws is logged with the system's name and the hook it failed in.
template <typename Call>
void GuardedSystem(const WorldSystem& system, const char* hook, Call&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Error("The engine's " + system.SystemName() + " failed in " + hook + ": " + error.what());
    } catch (...) {
        Log::Error("The engine's " + system.SystemName() + " failed in " + hook + " with an unknown error");
    }
}

}  // namespace

World::World() : _previous(g_current) {
    g_current = this;
    Time::Reset();
}

World::World(Isolated) : _ownContext(std::make_unique<WorldContext>()) {
    const Scope scope(*this);
    Time::Reset();
}

World::~World() {
    {
        // Whatever the teardown reaches (buses, services, clocks) is this world's own.
        const Scope scope(*this);
        // Objects go first, while the systems they talk to (physics, rendering) still exist.
        UnloadAllScenesNow();
        if (_persistentScene)
            UnloadSceneNow(*_persistentScene);
        FlushDestroyQueue();
        _routines.Clear();
        while (!_systems.empty())
            _systems.pop_back();
        _ownContext.reset();
    }
    if (g_current == this)
        g_current = _previous;
}

World::Scope::Scope(World& world) : _previous(g_current) {
    g_current = &world;
}

World::Scope::~Scope() {
    g_current = _previous;
}

World& World::Current() {
    ENGINE_ASSERT(g_current, "no World exists; create an Application or a TestWorld first");
    return *g_current;
}

bool World::HasCurrent() {
    return g_current != nullptr;
}

// --- Scenes ---------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, std::int32_t buildIndex, std::string path) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex, std::move(path)));
    _scenes.back()->_loaded = true;
    return *_scenes.back();
}

std::vector<Scene*> World::Scenes() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : _scenes)
        scenes.push_back(scene.get());
    return scenes;
}

// Scenes leaves the persistent scene out because it is kept apart from _scenes; this list adds it
// at the end, if it has been created.
std::vector<Scene*> World::QueryScenes() const {
    std::vector<Scene*> scenes = Scenes();
    if (_persistentScene)
        scenes.push_back(_persistentScene.get());
    return scenes;
}

// The oldest scene still loaded counts as active. With none loaded, an empty one is created, so
// the caller always gets a valid scene.
Scene& World::ActiveScene() {
    if (_scenes.empty())
        CreateScene("Untitled");
    return *_scenes.front();
}

Scene& World::PersistentScene() {
    if (!_persistentScene) {
        _persistentScene = std::make_unique<Scene>("DontDestroyOnLoad", -1, "");
        _persistentScene->_loaded = true;
    }
    return *_persistentScene;
}

Scene* World::FindSceneByBuildIndex(std::int32_t buildIndex) const {
    for (const auto& scene : _scenes) {
        if (scene->_buildIndex == buildIndex)
            return scene.get();
    }
    return nullptr;
}

// Moves the whole tree that contains the object, not just the object, since only roots are owned
// by a scene. No lifecycle callback runs, and calling it again for the same tree does nothing.
void World::MarkPersistent(SceneObject& object) {
    SceneObject* root = &object;
    while (root->Parent())
        root = root->Parent();
    Scene& persistent = PersistentScene();
    if (root->_scene == &persistent)
        return;
    auto& roots = root->_scene->_roots;
    auto it =
        std::find_if(roots.begin(), roots.end(), [&](const auto& entry) { return entry.get() == root; });
    if (it == roots.end())
        return;
    // Ownership leaves the list before the erase; erasing a slot that still owned the root would
    // delete the tree.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    roots.erase(it);
    // Each node stores its scene, so the inactive ones must be switched as well.
    owned->VisitHierarchy(Include::Inactive, [&](const SceneObject& node) {
        const_cast<SceneObject&>(node)._scene = &persistent;
        return true;
    });
    persistent._roots.push_back(std::move(owned));
}

// Destroys the scene's roots last first, then the scene itself, so the reference is dangling on
// return. The loop checks the list afresh each time because DestroyNow removes the root, and
// callbacks may remove or add others.
void World::UnloadSceneNow(Scene& scene) {
    scene._loaded = false;
    while (!scene._roots.empty())
        DestroyNow(*scene._roots.back());
    // The persistent scene is not in _scenes. Resetting it lets PersistentScene create a new one
    // later.
    if (&scene == _persistentScene.get()) {
        _persistentScene.reset();
        return;
    }
    std::erase_if(_scenes, [&](const auto& entry) { return entry.get() == &scene; });
}

void World::UnloadAllScenesNow() {
    while (!_scenes.empty())
        UnloadSceneNow(*_scenes.back());
}

// --- Objects --------------------------------------------------------------------------------

SceneObject& World::CreateObject(std::string name, Transform* parent, Scene* scene) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *object;
    ref._world = this;
    if (parent) {
        ref._scene = parent->Owner()._scene;
        ref._transform->_parent = parent;
        ref._activeInHierarchy = parent->Owner()._activeInHierarchy;
        parent->Owner()._children.push_back(std::move(object));
    } else {
        Scene& target = scene ? *scene : ActiveScene();
        ref._scene = &target;
        target._roots.push_back(std::move(object));
    }
    return ref;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    VisitObjects(Include::ActiveOnly, [&](const SceneObject& object) {
        if (object.CompareTag(tag))
            found = const_cast<SceneObject*>(&object);
        return found == nullptr;
    });
    return found;
}

// Only queues the object, which lives on until FlushDestroyQueue. The flag makes a repeated call
// harmless, so an object is queued once.
void World::Destroy(SceneObject& object) {
    if (object._pendingDestroy)
        return;
    object._pendingDestroy = true;
    _destroyObjects.emplace_back(&object);
}

void World::Destroy(Component& component) {
    if (component._pendingDestroy)
        return;
    ENGINE_ASSERT(dynamic_cast<Transform*>(&component) == nullptr,
                  "a transform is destroyed with its object");
    component._pendingDestroy = true;
    _destroyComponents.emplace_back(&component);
}

// Tells whether any component in the hierarchy has been woken. Transforms are left out, as
// CollectActivated never passes them on to be woken.
bool World::HasWokenComponents(const SceneObject& object) {
    bool woken = false;
    object.VisitHierarchy(Include::Inactive, [&](const SceneObject& node) {
        for (const auto& component : node._components) {
            if (component.get() != node._transform && component->_awoken)
                woken = true;
        }
        return !woken;
    });
    return woken;
}

void World::DestroyImmediate(SceneObject& object) {
    // Objects that never woke (a holder the engine built this very call) cannot be in a callback.
    if (_walking > 0 && HasWokenComponents(object)) {
        throw InvalidOperationError("DestroyImmediate of '" + object.Path() +
                                    "' refused while the world walks its objects: use Destroy, which "
                                    "destroys it at the end of the frame");
    }
    DestroyNow(object);
}

void World::DestroyImmediate(Component& component) {
    ENGINE_ASSERT(dynamic_cast<Transform*>(&component) == nullptr,
                  "a transform is destroyed with its object");
    if (_walking > 0 && component._awoken) {
        throw InvalidOperationError("DestroyImmediate of a " + component.TypeName() + " on '" +
                                    component.Owner().Path() +
                                    "' refused while the world walks its objects: use Destroy, which "
                                    "destroys it at the end of the frame");
    }
    DestroyComponentNow(component);
}

void World::FlushDestroyQueue() {
    // Callbacks may destroy more; keep going until the queues are empty.
    while (!_destroyComponents.empty() || !_destroyObjects.empty()) {
        // The queue is moved to a local first, because callbacks can append to the member while
        // this loop runs. If a parent and its child are both queued and the parent goes first, the
        // child's handle is null by its turn.
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& ref : components) {
            if (Component* component = ref.Get())
                DestroyComponentNow(*component);
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& ref : objects) {
            if (SceneObject* object = ref.Get())
                DestroyNow(*object);
        }
    }
}

void World::RunDestroyCallbacks(SceneObject& object) {
    const Walk walk(*this);
    // Handles, not pointers: a callback may destroy other parts of the hierarchy at once.
    std::vector<Ref<Component>> components;
    object.VisitHierarchy(Include::Inactive, [&](const SceneObject& node) {
        for (const auto& component : node._components)
            components.emplace_back(component.get());
        return true;
    });
    // Two passes: the whole hierarchy gets OnDisable before any part gets OnDestroy, so a
    // component can still reach its disabled neighbours while it shuts down.
    for (auto& ref : components) {
        Component* component = ref.Get();
        if (component && component->_enabledState)
            DisableComponent(*component);
    }
    for (auto& ref : components) {
        Component* component = ref.Get();
        if (!component)
            continue;
        _routines.StopAll(*component);
        // A component that never woke gets no OnDestroy, which keeps it paired with Awake.
        if (component->_awoken && component != component->_owner->_transform)
            Guarded(*component, "OnDestroy", [&] { component->OnDestroy(); });
    }
}

// Runs the callbacks, tells the systems, drops the raw pointers to the components, and only then
// frees the object. Each stage relies on the hierarchy still being whole.
void World::DestroyNow(SceneObject& object) {
    Ref<SceneObject> alive(&object);
    RunDestroyCallbacks(object);
    // A callback may already have destroyed this object, and then nothing is left to do.
    if (!alive)
        return;
    for (auto& system : _systems) {
        object.VisitHierarchy(Include::Inactive, [&](const SceneObject& node) {
            system->OnObjectDestroying(const_cast<SceneObject&>(node));
            return true;
        });
    }
    // _behaviours, _pendingBehaviours and _batched hold raw pointers, so they must forget these
    // components before the memory goes.
    object.VisitHierarchy(Include::Inactive, [&](const SceneObject& node) {
        for (const auto& component : node._components) {
            RemoveFromUpdateList(*component);
            std::erase(_batched, component.get());
        }
        return true;
    });
    // Searched from the back: unloading destroys a scene's roots last first, and objects made
    // late (effects, spawned parts) are destroyed soonest, so either way the search stays short.
    auto& list = Transform::OwningList(object);
    auto found =
        std::find_if(list.rbegin(), list.rend(), [&](const auto& entry) { return entry.get() == &object; });
    if (found == list.rend())
        return;
    // A reverse iterator's base lies one past its element, hence the step. With five entries and a
    // match at index 3, found.base() is index 4 and next(found).base() is index 3.
    auto it = std::next(found).base();
    // The object leaves its list before its destructor runs, so the list never shows a
    // half-destroyed entry.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list.erase(it);
    owned.reset();
}

void World::DestroyComponentNow(Component& component) {
    const Walk walk(*this);
    Ref<Component> alive(&component);
    if (component._enabledState)
        DisableComponent(component);
    _routines.StopAll(component);
    if (component._awoken)
        Guarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    if (!alive)
        return;
    RemoveFromUpdateList(component);
    std::erase(_batched, &component);
    auto& components = component._owner->_components;
    auto it = std::find_if(components.begin(), components.end(),
                           [&](const auto& entry) { return entry.get() == &component; });
    if (it == components.end())
        return;
    std::unique_ptr<Component> owned = std::move(*it);
    components.erase(it);
    owned.reset();
}

// --- Lifecycle ------------------------------------------------------------------------------

World::Batch::Batch(World& world) : _world(world) {
    ++_world._batchDepth;
}

World::Batch::~Batch() {
    // Only the outermost batch activates. With two nested, the inner one lowers the depth from 2
    // to 1 and leaves its components to the outer one, so they are all sorted together.
    if (--_world._batchDepth == 0) {
        std::vector<Component*> batched = std::move(_world._batched);
        _world._batched.clear();
        _world.Activate(std::move(batched));
    }
}

// A component on an inactive object is left asleep here. On an active one it wakes at once, or
// when the outermost batch closes.
void World::ComponentAttached(Component& component) {
    if (!component._owner->ActiveInHierarchy())
        return;
    if (_batchDepth > 0) {
        _batched.push_back(&component);
    } else {
        ActivateOne(Ref<Component>(&component));
    }
}

void World::CollectActivated(SceneObject& object, std::vector<Component*>& out) {
    object.VisitHierarchy(Include::ActiveOnly, [&](const SceneObject& node) {
        for (const auto& component : node._components) {
            if (component.get() != node._transform)
                out.push_back(component.get());
        }
        return true;
    });
}

void World::Activate(std::vector<Component*> components) {
    if (_batchDepth > 0) {
        _batched.insert(_batched.end(), components.begin(), components.end());
        return;
    }
    // Lower priorities wake first, and the stable sort keeps equal ones in the order they came:
    // priorities 0, -10, 0 become -10, then the two zeros unchanged.
    std::stable_sort(components.begin(), components.end(), [](const Component* a, const Component* b) {
        return a->ExecutionPriority() < b->ExecutionPriority();
    });
    const Walk walk(*this);
    std::vector<Ref<Component>> refs(components.begin(), components.end());
    for (const auto& ref : refs)
        ActivateOne(ref);
}

// Awake and OnEnable run back to back for one component before the next one's turn. A disabled
// component on an active object still gets Awake, but OnEnable waits until it is enabled.
void World::ActivateOne(const Ref<Component>& ref) {
    const Walk walk(*this);
    Component* component = ref.Get();
    // Earlier callbacks of this batch may have destroyed, deactivated or disabled it.
    if (!component || !component->_owner->ActiveInHierarchy())
        return;
    if (!component->_awoken)
        Wake(*component);
    // Looked up again because Awake may have destroyed the component, disabled it or deactivated
    // its object.
    component = ref.Get();
    if (component && component->_enabled && !component->_enabledState &&
        component->_owner->ActiveInHierarchy()) {
        EnableComponent(*component);
    }
}

void World::Wake(Component& component) {
    // Set before the callback, so activation that re-enters from Awake cannot wake it twice. An
    // Awake that throws is not retried.
    component._awoken = true;
    AddToUpdateList(component);
    _pendingStart.emplace_back(&component);
    Guarded(component, "Awake", [&] { component.Awake(); });
}

void World::EnableComponent(Component& component) {
    component._enabledState = true;
    Guarded(component, "OnEnable", [&] { component.OnEnable(); });
}

void World::DisableComponent(Component& component) {
    // Cleared before the callback, so destroying or deactivating the component from OnDisable does
    // not call OnDisable again.
    component._enabledState = false;
    Guarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::DeactivateHierarchy(SceneObject& object) {
    std::vector<Ref<Component>> components;
    object.VisitHierarchy(Include::Inactive, [&](const SceneObject& node) {
        for (const auto& component : node._components)
            components.emplace_back(component.get());
        return true;
    });
    for (auto& ref : components) {
        if (Component* component = ref.Get()) {
            // Routines stop even for components that were already disabled.
            _routines.StopAll(*component);
            if (component->_enabledState)
                DisableComponent(*component);
        }
    }
}

void World::AddToUpdateList(Component& component) {
    if (component._inUpdateList)
        return;
    component._inUpdateList = true;
    // Inserting now would shift entries under the running loop's index, so the component waits for
    // MergePendingUpdates.
    if (_iterating > 0) {
        _pendingBehaviours.push_back(&component);
        return;
    }
    // The binary search below needs a list without holes to keep priority order.
    CompactUpdateList();
    const std::int32_t priority = component.ExecutionPriority();
    // Finds the place after all entries of equal priority, so those update in the order they were
    // added. In a list of -10, 0, 0, 5 a new 0 goes to index 3, and the slots from there on are
    // renumbered.
    auto at = std::upper_bound(
        _behaviours.begin(), _behaviours.end(), priority,
        [](std::int32_t value, const Component* entry) { return value < entry->ExecutionPriority(); });
    const std::size_t index = static_cast<std::size_t>(at - _behaviours.begin());
    _behaviours.insert(at, &component);
    ReindexUpdateList(index);
}

void World::RemoveFromUpdateList(Component& component) {
    if (!component._inUpdateList)
        return;
    component._inUpdateList = false;
    // Each component knows its slot, so unloading a large scene stays linear.
    const std::size_t index = component._updateIndex;
    component._updateIndex = static_cast<std::size_t>(-1);
    // The slot is blanked rather than erased, so a running loop and the other components' stored
    // indices stay correct. A component not found at its slot is still waiting in
    // _pendingBehaviours.
    if (index < _behaviours.size() && _behaviours[index] == &component) {
        _behaviours[index] = nullptr;
        _behavioursHaveHoles = true;
    } else {
        std::erase(_pendingBehaviours, &component);
    }
}

void World::CompactUpdateList() {
    if (!_behavioursHaveHoles)
        return;
    std::erase(_behaviours, nullptr);
    _behavioursHaveHoles = false;
    ReindexUpdateList(0);
}

// Needs a list without holes from first onwards, since it dereferences each entry.
void World::ReindexUpdateList(std::size_t first) {
    for (std::size_t i = first; i < _behaviours.size(); ++i)
        _behaviours[i]->_updateIndex = i;
}

void World::MergePendingUpdates() {
    // With nested loops, only the end of the outermost one may change the list.
    if (_iterating > 0)
        return;
    CompactUpdateList();
    auto pending = std::move(_pendingBehaviours);
    _pendingBehaviours.clear();
    for (Component* component : pending) {
        // Cleared because AddToUpdateList returns early for a component that is already marked as
        // listed.
        component->_inUpdateList = false;
        AddToUpdateList(*component);
    }
}

template <typename Callback>
void World::ForEachBehaviour(Callback&& callback) {
    ++_iterating;
    // The count holds for the whole loop, as additions are parked and removals leave holes. State
    // is checked at each component's turn, so one disabled earlier in the same pass is skipped.
    const std::size_t count = _behaviours.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = _behaviours[i];
        if (component && component->_started && component->_enabled &&
            component->_owner->ActiveInHierarchy()) {
            callback(*component);
        }
    }
    --_iterating;
    MergePendingUpdates();
}

// --- Frame ----------------------------------------------------------------------------------

void World::AddSystem(std::type_index type, std::unique_ptr<WorldSystem> system) {
    _systemIndex[type] = system.get();
    const std::int32_t order = system->SystemOrder();
    // Systems of equal order keep the order in which they were added.
    auto at =
        std::upper_bound(_systems.begin(), _systems.end(), order,
                         [](std::int32_t value, const auto& entry) { return value < entry->SystemOrder(); });
    _systems.insert(at, std::move(system));
}

void World::StartLevelClock() {
    Time::StartLevelClock();
}

void World::RunPendingStarts() {
    // Start for everything woken since the last pass (and for components enabled at last). The
    // two lists swap so that neither allocates once they have grown.
    std::swap(_pendingStart, _startScratch);
    _pendingStart.clear();
    for (auto& ref : _startScratch) {
        Component* component = ref.Get();
        if (!component || component->_started)
            continue;
        if (component->IsActiveAndEnabled()) {
            // Set before the call, so Start runs at most once even if it throws. Components woken
            // by a Start go into _pendingStart and wait for the next pass.
            component->_started = true;
            Guarded(*component, "Start", [&] { component->Start(); });
        } else {
            // Kept for later passes until it becomes active and enabled, or is destroyed.
            _pendingStart.push_back(ref);
        }
    }
    _startScratch.clear();
}

void World::Step(float dt) {
    const Scope scope(*this);
    const Walk walk(*this);
    Time::BeginFrame(dt);
    for (std::size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem(*_systems[i], "BeginFrame", [&] { _systems[i]->BeginFrame(); });

    // Objects built since the last frame (a level that just loaded) start before the physics
    // steps, so their joints exist before the first step moves anything.
    RunPendingStarts();

    _fixedAccumulator += Time::DeltaTime();
    int steps = 0;
    while (_fixedAccumulator >= Time::FixedDeltaTime - 1e-5f) {
        _fixedAccumulator -= Time::FixedDeltaTime;
        Time::SetInFixedStep(true);
        ForEachBehaviour([](Component& component) {
            Guarded(component, "FixedUpdate", [&] { component.FixedUpdate(); });
        });
        for (std::size_t i = 0; i < _systems.size(); ++i)
            GuardedSystem(*_systems[i], "FixedStep", [&] { _systems[i]->FixedStep(Time::FixedDeltaTime); });
        Time::SetInFixedStep(false);
        if (++steps == MaxFixedStepsPerFrame) {
            // A frame this long would spiral; drop the backlog instead of catching up.
            _fixedAccumulator = 0.0f;
            break;
        }
    }

    RunPendingStarts();

    ForEachBehaviour([](Component& component) { Guarded(component, "Update", [&] { component.Update(); }); });
    _routines.ResumeDue();
    ForEachBehaviour(
        [](Component& component) { Guarded(component, "LateUpdate", [&] { component.LateUpdate(); }); });
    for (std::size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem(*_systems[i], "AfterLateUpdate", [&] { _systems[i]->AfterLateUpdate(); });
    for (std::size_t i = 0; i < _systems.size(); ++i)
        GuardedSystem(*_systems[i], "Render", [&] { _systems[i]->Render(); });
    FlushDestroyQueue();
}

}  // namespace Engine
