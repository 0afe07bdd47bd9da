#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "core/SerializableObjectPool.h"
#include "core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/scene/Instantiate.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace CoreTemplate::Scripts {

/// Builds one object pool per configured component type in its creation step and hands a pool out
/// by its component type. Pooled objects are activated when taken, and when returned they become
/// inactive root objects at the origin with unit scale.
///
/// A configuration names its type by its registered name; the manager can build a pool of a type
/// once the type is declared poolable with BOLTFALL_REGISTER_POOLABLE(Type) in its .cpp.
class ObjectPoolManager : public Singleton<ObjectPoolManager> {
public:
    /// The most idle items a pool keeps; an item returned beyond that is destroyed.
    static constexpr std::int32_t MaxIdleItems = 10000;

    /// Set in the editor: one pool per entry, built in the creation step in list order.
    std::vector<SerializableObjectPool> poolConfigurations;

    /// Builds the pool of T for `config` and files it under `config.typeFullName`, replacing any
    /// pool filed under that name.
    template <typename T>
    void InitializePool(const SerializableObjectPool& config) {
        static_assert(std::is_base_of_v<Engine::Component, T>);
        Engine::Template templateObject = config.templateObject;
        const std::string typeName = config.typeFullName;
        auto entry = std::make_unique<Pool<T>>(
            [templateObject, typeName]() -> T* { return CreateItem<T>(templateObject, typeName); },
            [](T& item) { item.Owner().SetActive(true); }, [](T& item) { ResetReturnedItem(item.Owner()); },
            [](T& item) { item.Owner().GetWorld().Destroy(item.Owner()); }, /*collectionCheck*/ false,
            config.initialCapacity, MaxIdleItems);
        _pools.insert_or_assign(config.typeFullName, std::move(entry));
    }

    /// The pool of T, or nullptr. A name that is not filed logs the error
    /// "Pool for type {short name} not found!"; a pool filed under T's name for another type is
    /// not T's, and yields nullptr.
    template <typename T>
    Engine::ObjectPool<T>* GetPool() {
        auto it = _pools.find(Engine::TypeName<T>());
        if (it == _pools.end()) {
            Engine::Log::Error("Pool for type " + Engine::ShortTypeName<T>() + " not found!");
            return nullptr;
        }
        auto* pool = dynamic_cast<Pool<T>*>(it->second.get());
        return pool ? &pool->pool : nullptr;
    }

    /// Declares T poolable, so that configurations naming it can be built. Used by
    /// BOLTFALL_REGISTER_POOLABLE.
    template <typename T>
    static bool RegisterPoolable() {
        Poolables()[std::type_index(typeid(T))] = [](ObjectPoolManager& manager,
                                                     const SerializableObjectPool& config) {
            manager.InitializePool<T>(config);
        };
        return true;
    }

    /// Detaches `object` from its parent, then world rotation identity, world and local position
    /// zero, local scale one, and deactivates it: the state of an idle pooled item.
    static void ResetReturnedItem(Engine::SceneObject& object);

    static void Describe(Engine::FieldList<ObjectPoolManager>& fields);

protected:
    void Awake() override;

private:
    struct PoolBase {
        virtual ~PoolBase() = default;
    };
    template <typename T>
    struct Pool : PoolBase {
        template <typename... Args>
        explicit Pool(Args&&... args) : pool(std::forward<Args>(args)...) {}
        Engine::ObjectPool<T> pool;
    };
    using Initializer = std::function<void(ObjectPoolManager&, const SerializableObjectPool&)>;

    static std::map<std::type_index, Initializer>& Poolables();

    template <typename T>
    static T* CreateItem(const Engine::Template& templateObject, const std::string& typeName) {
        Engine::SceneObject* copy = InstantiateTemplate(templateObject, typeName);
        if (!copy)
            return nullptr;
        if (T* item = copy->GetComponent<T>())
            return item;
        Engine::Log::Error("The template of the pool for " + typeName + " has no " +
                           Engine::ShortTypeName<T>() + " component; nothing was taken.");
        copy->GetWorld().Destroy(*copy);
        return nullptr;
    }
    // The copy, or nullptr with the reason logged (an empty template, a prefab that cannot be built).
    static Engine::SceneObject* InstantiateTemplate(const Engine::Template& templateObject,
                                                    const std::string& typeName);

    std::map<std::string, std::unique_ptr<PoolBase>> _pools;
};

}  // namespace CoreTemplate::Scripts

/// Declares a component type poolable by the ObjectPoolManager; put it in the type's .cpp file.
#define BOLTFALL_REGISTER_POOLABLE(Type)                                      \
    namespace {                                                               \
    [[maybe_unused]] const bool BOLTFALL_CONCAT(poolable_, __LINE__) =        \
        ::CoreTemplate::Scripts::ObjectPoolManager::RegisterPoolable<Type>(); \
    }
