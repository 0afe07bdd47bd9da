#include "engine/scene/SceneValueCheck.h"

#include <cmath>
#include <sstream>
#include <string>
#include <tuple>

namespace Engine {
namespace {

std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

std::string Vector(const glm::vec3& value) {
    std::ostringstream text;
    text << "(" << value.x << ", " << value.y << ", " << value.z << ")";
    return text.str();
}

// Field values are read with the field codecs; references cannot occur in the checked ones.
class PlainValues final : public FieldContext {
public:
    SceneObject* ResolveObject(const Json&, std::string& error) override {
        error = "references are not allowed here";
        return nullptr;
    }
    Json ReferenceTo(const SceneObject*) override { return nullptr; }
};

// What a checked field may hold.
enum class Allowed {
    /// Zero or more; infinity too ("no limit", an unbounded collider side).
    NotNegative,
    /// Zero or more, and finite.
    NotNegativeFinite,
    /// Any finite number.
    Finite,
};

// A physical size, amount or place that the file format accepts but the world cannot use.
struct ValueRule {
    const char* type;
    const char* field;
    Allowed allowed;
};
constexpr ValueRule Rules[] = {
    {"Engine.RigidBody", "mass", Allowed::NotNegativeFinite},
    {"Engine.RigidBody", "inertiaTensor", Allowed::NotNegativeFinite},
    {"Engine.RigidBody", "drag", Allowed::NotNegative},
    {"Engine.RigidBody", "angularDrag", Allowed::NotNegative},
    {"Engine.BoxCollider", "size", Allowed::NotNegative},
    {"Engine.BoxCollider", "center", Allowed::Finite},
    {"Engine.SphereCollider", "radius", Allowed::NotNegative},
    {"Engine.SphereCollider", "center", Allowed::Finite},
    {"Engine.CapsuleCollider", "radius", Allowed::NotNegative},
    {"Engine.CapsuleCollider", "height", Allowed::NotNegative},
    {"Engine.CapsuleCollider", "center", Allowed::Finite},
    {"Engine.ConvexMeshCollider", "points", Allowed::Finite},
};

// The numbers of a number, a vector or a list of vectors; what the codec refuses is left out
// (the builder reports a value of the wrong type).
void CollectNumbers(const Json& value, std::vector<float>& numbers) {
    if (value.is_array()) {
        for (const Json& element : value)
            CollectNumbers(element, numbers);
        return;
    }
    PlainValues context;
    try {
        float number = 0.0f;
        FieldCodec<float>::Read(value, number, context);
        numbers.push_back(number);
    } catch (const std::exception&) {
    }
}

// Whether `value` is allowed; reports it when it is not.
bool CheckComponentValue(const std::string& path, const ComponentDescription& component,
                         const FieldValueDescription& value, Allowed allowed,
                         std::vector<ContentProblem>& problems) {
    std::vector<float> numbers;
    CollectNumbers(value.value, numbers);
    const std::string field = component.type->name + "." + value.name;
    for (float number : numbers) {
        if (allowed != Allowed::Finite && (std::isnan(number) || number < 0.0f)) {
            problems.push_back({value.file, path, field, "must not be negative, got " + value.value.dump()});
            return false;
        }
        if (allowed != Allowed::NotNegative && !std::isfinite(number)) {
            problems.push_back({value.file, path, field, "must be finite, got " + value.value.dump()});
            return false;
        }
    }
    return true;
}

// A refused value is reported and put back to its default, so that even a description with
// problems (which the content check still builds, for its field errors) holds nothing non-finite.
void CheckObjects(const std::string& file, std::vector<ObjectDescription>& objects,
                  const std::string& parentPath, std::vector<ContentProblem>& problems) {
    const ObjectDescription defaults;
    for (ObjectDescription& object : objects) {
        const std::string path = Join(parentPath, object.name);
        const std::tuple<const char*, glm::vec3*, glm::vec3> transform[] = {
            {"transform.position", &object.position, defaults.position},
            {"transform.rotation", &object.rotation, defaults.rotation},
            {"transform.scale", &object.scale, defaults.scale}};
        for (const auto& [field, value, reset] : transform) {
            if (!std::isfinite(value->x) || !std::isfinite(value->y) || !std::isfinite(value->z)) {
                problems.push_back({file, path, field, "must be finite, got " + Vector(*value)});
                *value = reset;
            }
        }
        glm::vec3& scale = object.scale;
        if (scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f) {
            problems.push_back(
                {file, path, "transform.scale", "must be above zero on every axis, got " + Vector(scale)});
            scale = defaults.scale;
        }
        for (ComponentDescription& component : object.components) {
            if (!component.type)
                continue;
            std::erase_if(component.fields, [&](const FieldValueDescription& value) {
                for (const ValueRule& rule : Rules) {
                    if (component.type->name == rule.type && value.name == rule.field)
                        return !CheckComponentValue(path, component, value, rule.allowed, problems);
                }
                return false;  // the component keeps its own default
            });
        }
        CheckObjects(file, object.children, path, problems);
    }
}

}  // namespace

void CheckSceneValues(SceneDescription& scene, std::vector<ContentProblem>& problems) {
    CheckObjects(scene.file, scene.roots, "", problems);
}

}  // namespace Engine
