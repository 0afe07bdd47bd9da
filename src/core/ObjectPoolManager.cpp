/*
 * Turns the configured list into pools: an entry's type name is looked up in the engine registry,
 * and the type found selects a stored function that builds the pool for that concrete type. Those
 * functions must be recorded in Poolables before Awake runs, which the registration macro does
 * during static initialisation. The other helpers serve the pools later, copying templates for new
 * items and resetting returned ones.
 */
#include "core/ObjectPoolManager.h"

#include "engine/core/TypeRegistry.h"

#include <exception>

namespace CoreTemplate::Scripts {

std::map<std::type_index, ObjectPoolManager::Initializer>& ObjectPoolManager::Poolables() {
    // A function-local static is created on first use, so registrations work whatever order the
    // .cpp files initialise in.
    static std::map<std::type_index, Initializer> poolables;
    return poolables;
}

void ObjectPoolManager::Awake() {
    Singleton<ObjectPoolManager>::Awake();
    for (const SerializableObjectPool& config : poolConfigurations) {
        const Engine::ComponentType* type = Engine::TypeRegistry::Find(config.typeFullName);
        if (!type) {
            Engine::Log::Error("Failed to get type for " + config.typeFullName +
                               ". Ensure it's the correct name.");
            // A bad entry is skipped so the remaining pools still get built.
            continue;
        }
        auto poolable = Poolables().find(type->type);
        if (poolable == Poolables().end()) {
            Engine::Log::Error("Type " + config.typeFullName +
                               " cannot be pooled: it is not declared with BOLTFALL_REGISTER_POOLABLE.");
            continue;
        }
        poolable->second(*this, config);
    }
}

void ObjectPoolManager::ResetReturnedItem(Engine::SceneObject& object) {
    Engine::Transform& transform = object.GetTransform();
    // Detaching comes first, so the values set below are not relative to the old parent.
    transform.SetParent(nullptr);
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    transform.SetPosition(glm::vec3(0.0f));
    transform.SetLocalPosition(glm::vec3(0.0f));
    transform.SetLocalScale(glm::vec3(1.0f));
    object.SetActive(false);
}

Engine::SceneObject* ObjectPoolManager::InstantiateTemplate(const Engine::Template& templateObject,
                                                            const std::string& typeName) {
    try {
        return &Engine::Instantiate(templateObject);
    } catch (const std::exception& error) {
        Engine::Log::Error("The pool for " + typeName + " could not copy its template: " + error.what());
        return nullptr;
    }
}

void ObjectPoolManager::Describe(Engine::FieldList<ObjectPoolManager>& fields) {
    fields.Field("poolConfigurations", &ObjectPoolManager::poolConfigurations);
}

}  // namespace CoreTemplate::Scripts

BOLTFALL_REGISTER_COMPONENT(CoreTemplate::Scripts::ObjectPoolManager)
