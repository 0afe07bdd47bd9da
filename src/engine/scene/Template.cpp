/*
 * Maps Template fields to and from JSON. Null reads as an empty template, a JSON object as a
 * prefab path, and any other value goes to the context to be resolved as a reference to an object.
 * Write mirrors this, so a template whose live object has been destroyed is written as null.
 */
#include "engine/scene/Template.h"

namespace Engine {

Template Template::Prefab(std::string path) {
    Template result;
    result._prefab = std::move(path);
    return result;
}

Template Template::Object(SceneObject& object) {
    Template result;
    result._object = Ref<SceneObject>(&object);
    return result;
}

void FieldCodec<Template>::Read(const Json& value, Template& out, FieldContext& context) {
    if (value.is_null()) {
        out = Template();
        return;
    }
    if (value.is_object()) {
        if (value.size() != 1 || !value.contains("prefab")) {
            throw FieldError("", "expected {\"prefab\": \"path\"}, an object id or null");
        }
        const Json& path = value["prefab"];
        // An empty path is refused because IsPrefab recognises a prefab by its non-empty path.
        if (!path.is_string() || path.get<std::string>().empty()) {
            throw FieldError(".prefab", "expected a prefab path, got " + JsonKind(path));
        }
        // Only a context that also implements PrefabLookup can check the path; under any other
        // context it is stored unchecked.
        if (auto* lookup = dynamic_cast<PrefabLookup*>(&context)) {
            const std::string problem = lookup->CheckPrefab(path.get<std::string>());
            if (!problem.empty())
                throw FieldError(".prefab", problem);
        }
        out = Template::Prefab(path.get<std::string>());
        return;
    }
    std::string error;
    SceneObject* object = context.ResolveObject(value, error);
    if (!object)
        throw FieldError("", error);
    out = Template::Object(*object);
}

Json FieldCodec<Template>::Write(const Template& value, FieldContext& context) {
    if (value.IsPrefab())
        return Json{{"prefab", value.PrefabPath()}};
    if (SceneObject* object = value.LiveObject())
        return context.ReferenceTo(object);
    return nullptr;
}

}  // namespace Engine
