#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Template.h"

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace CoreTemplate::Scripts {

/// One pool configuration of the ObjectPoolManager, set in the editor.
struct SerializableObjectPool {
    /// Namespace-qualified class name of the pooled component type ("Game.Structures.Bolt").
    std::string typeFullName;
    /// The object copied to make a new pooled item; it carries a component of that type.
    Engine::Template templateObject;
    /// Initial capacity of the pool's idle store.
    std::int32_t initialCapacity = 0;

    static void Describe(Engine::FieldList<SerializableObjectPool>& fields);
};

}  // namespace CoreTemplate::Scripts
