#pragma once

// Plain descriptions of a scene or prefab file, made by the parser (on any thread) and turned
// into objects by the builder (on the main thread). Prefab instances are already expanded here,
// with their overrides applied.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"

namespace Engine {

/// One editor-set field value as the file wrote it, with where it came from.
struct FieldValueDescription {
    /// The field's name in the component type's field list.
    std::string name;
    /// The JSON value, read through the field's codec when the object is built.
    Json value;
    /// The id scope that references inside `value` resolve in (one per file instance).
    std::int32_t scope = 0;
    /// The file the value was written in (a prefab, or the file that overrode it), for messages.
    std::string file;
};

/// One component of an object.
struct ComponentDescription {
    /// The registered type (never null in a description without problems).
    const ComponentType* type = nullptr;
    /// The component's enabled flag.
    bool enabled = true;
    /// Field values in file order; an override replaces the value of the same name.
    std::vector<FieldValueDescription> fields;
};

/// An id by which other objects' fields may reference an object.
struct ObjectId {
    /// The id scope (one per file instance).
    std::int32_t scope = 0;
    /// The id as text (integer ids are written in decimal).
    std::string key;
};

/// One scene object with its components and children.
struct ObjectDescription {
    std::string name = "Object";
    std::string tag = "Untagged";
    /// Layer index 0..31.
    std::int32_t layer = 0;
    bool active = true;
    /// Local position.
    glm::vec3 position{0.0f};
    /// Local rotation as Euler angles in degrees (Z, then X, then Y).
    glm::vec3 rotation{0.0f};
    /// Local scale.
    glm::vec3 scale{1.0f};
    std::vector<ComponentDescription> components;
    std::vector<ObjectDescription> children;
    /// The ids this object answers to; a prefab instance's root has its id in the prefab and the
    /// id that the placing file gave the instance.
    std::vector<ObjectId> ids;
};

/// A parsed scene or prefab file.
struct SceneDescription {
    /// The file as shown in messages.
    std::string file;
    /// The scene's name (the top-level "name", else the file name without extension).
    std::string name;
    std::vector<ObjectDescription> roots;
    /// Number of id scopes used (the file itself is scope 0).
    std::int32_t scopeCount = 1;
};

}  // namespace Engine
