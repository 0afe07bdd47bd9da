/*
 * Exposes a pool configuration to the engine's field list, pairing each setting's name with the
 * member pointer through which it is reached.
 */
#include "core/SerializableObjectPool.h"

#include "engine/core/TypeRegistry.h"

namespace CoreTemplate::Scripts {

void SerializableObjectPool::Describe(Engine::FieldList<SerializableObjectPool>& fields) {
    fields.Field("typeFullName", &SerializableObjectPool::typeFullName);
    fields.Field("templateObject", &SerializableObjectPool::templateObject);
    fields.Field("initialCapacity", &SerializableObjectPool::initialCapacity);
}

}  // namespace CoreTemplate::Scripts
