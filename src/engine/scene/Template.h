#pragma once

#include <string>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Engine {

/// What a component copies at run time: a prefab file or a live object. As a field it is written
/// {"prefab": "prefabs/bolt.json"}, the id of an object in the same file, or null for none.
class Template {
public:
    /// An empty template; instantiating it is an error.
    Template() = default;
    /// A prefab file, relative to the content directory ("prefabs/bolt.json").
    static Template Prefab(std::string path);
    /// A live object; the template reads empty once that object is destroyed.
    static Template Object(SceneObject& object);

    /// Whether the template names a prefab file.
    bool IsPrefab() const { return !_prefab.empty(); }
    /// The prefab file relative to the content directory ("" when the template is not a prefab).
    const std::string& PrefabPath() const { return _prefab; }
    /// The live object, or nullptr (not a live template, or its object was destroyed).
    SceneObject* LiveObject() const { return _object.Get(); }
    /// Neither a prefab nor a live object that still exists.
    bool Empty() const { return _prefab.empty() && !_object; }

    bool operator==(const Template& other) const {
        return _prefab == other._prefab && _object == other._object;
    }

private:
    std::string _prefab;
    Ref<SceneObject> _object;
};

/// Implemented by field contexts that know where prefab files live (the scene loader's), so that a
/// template naming a missing prefab fails while the file is read rather than when it is copied.
class PrefabLookup {
public:
    virtual ~PrefabLookup() = default;
    /// "" when the prefab file exists, otherwise the message to report.
    virtual std::string CheckPrefab(const std::string& path) = 0;
};

template <>
struct FieldCodec<Template> {
    static void Read(const Json& value, Template& out, FieldContext& context);
    static Json Write(const Template& value, FieldContext& context);
};

}  // namespace Engine
