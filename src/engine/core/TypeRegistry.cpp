/*
 * Keeps one process-wide table of component types and copies their fields between JSON and memory.
 * Add fills the table, and Find searches it by registered name or by C++ type. ReadFields and
 * WriteFields walk a list of FieldInfo and leave each value to the functions stored there, so they
 * need not know its type. The codecs here report a bad value as a FieldError with an empty path,
 * and each ReadFields the exception passes through puts its key in front.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/core/JsonText.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace {

// `types` owns the entries and both maps point into it. Each entry sits behind a unique_ptr, so
// its address survives growth of the vector. std::less<> allows a lookup by string_view without
// building a string.
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::map<std::string, const ComponentType*, std::less<>> byName;
    std::map<std::type_index, const ComponentType*> byType;
};

// Built on the first call, so types can be added even while other static objects are still being
// initialised.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::string Demangled(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // If demangling fails, the raw compiler name is used. The buffer comes from malloc, which is
    // why it is released with std::free; a null pointer is fine there.
    std::string name = status == 0 && raw ? raw : type.name();
    std::free(raw);
    std::string dotted;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

}  // namespace

const FieldInfo* ComponentType::FindField(std::string_view fieldName) const {
    for (const FieldInfo& field : fields) {
        if (field.name == fieldName)
            return &field;
    }
    return nullptr;
}

// Registering a name or type again redirects the lookup to the newer entry. The older one stays in
// `types`, so pointers already handed out remain valid and All lists both.
void TypeRegistry::Add(ComponentType type) {
    Registry& registry = TheRegistry();
    auto owned = std::make_unique<ComponentType>(std::move(type));
    registry.byName[owned->name] = owned.get();
    registry.byType.insert_or_assign(owned->type, owned.get());
    // Must come after the map insertions, because the move leaves `owned` null.
    registry.types.push_back(std::move(owned));
}

const ComponentType* TypeRegistry::Find(std::string_view name) {
    Registry& registry = TheRegistry();
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) {
    Registry& registry = TheRegistry();
    auto it = registry.byType.find(type);
    return it == registry.byType.end() ? nullptr : it->second;
}

std::string TypeRegistry::NameOf(const Component& component) {
    // typeid on a reference to a polymorphic object yields its most derived type, so a component
    // held as its base is still named correctly.
    if (const ComponentType* type = Find(std::type_index(typeid(component))))
        return type->name;
    return Demangled(typeid(component));
}

std::vector<const ComponentType*> TypeRegistry::All() {
    std::vector<const ComponentType*> all;
    for (const auto& type : TheRegistry().types)
        all.push_back(type.get());
    return all;
}

// Goes by the keys present in the JSON, so a field not mentioned keeps the value it had. A throw
// midway leaves the fields read before it already changed.
void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& object,
                FieldContext& context) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const FieldInfo& f) { return f.name == it.key(); });
        if (field == fields.end())
            throw FieldError("." + it.key(), "unknown field");
        try {
            field->read(owner, it.value(), context);
        } catch (FieldError& error) {
            // The error is caught by reference and rethrown as the same object, so the path grows
            // from the inside out: "x" failing inside "inner" ends as ".inner.x".
            error.path = "." + it.key() + error.path;
            throw;
        }
    }
}

Json WriteFields(const std::vector<FieldInfo>& fields, const void* owner, FieldContext& context) {
    Json object = Json::object();
    for (const FieldInfo& field : fields)
        object[field.name] = field.write(owner, context);
    return object;
}

// The article is part of the text, so it fits straight into the "expected ..., got ..." message.
std::string JsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

void ThrowFieldType(const Json& value, const char* expected) {
    throw FieldError("", std::string("expected ") + expected + ", got " + JsonKind(value));
}

void FieldCodec<std::int32_t>::Read(const Json& value, std::int32_t& out, FieldContext&) {
    // Goes by how the number is stored, not by its value: 3.0 is a float in JSON and is refused.
    if (!value.is_number_integer())
        ThrowFieldType(value, "an integer");
    const std::optional<std::int32_t> fits = JsonToInt32(value);
    if (!fits)
        throw FieldError("", "integer " + value.dump() + " does not fit 32 bits");
    out = *fits;
}

void FieldCodec<float>::Read(const Json& value, float& out, FieldContext&) {
    // JSON has no literal for infinity, so two strings stand for it, matching Write. Other strings
    // fall through to the type error below.
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "Infinity") {
            out = std::numeric_limits<float>::infinity();
            return;
        }
        if (text == "-Infinity") {
            out = -std::numeric_limits<float>::infinity();
            return;
        }
    }
    if (!value.is_number())
        ThrowFieldType(value, "a number");
    const std::optional<float> fits = JsonToFloat(value);
    if (!fits)
        throw FieldError("", "number " + value.dump() + " is out of range (use \"Infinity\" for no limit)");
    out = *fits;
}

Json FieldCodec<float>::Write(float value, FieldContext&) {
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    return value;
}

// Rotations are stored as Euler degrees. Write gives angles in [0, 360), so -90 about one axis is
// written back as 270.
void FieldCodec<glm::quat>::Read(const Json& value, glm::quat& out, FieldContext& context) {
    glm::vec3 euler{0.0f};
    FieldCodec<glm::vec3>::Read(value, euler, context);
    out = Transform::FromEuler(euler);
}

Json FieldCodec<glm::quat>::Write(const glm::quat& value, FieldContext& context) {
    return FieldCodec<glm::vec3>::Write(Transform::ToEuler(value), context);
}

glm::vec4 ParseHexColorText(const std::string& text) {
    std::string digits = text;
    if (!digits.empty() && digits[0] == '#')
        digits.erase(0, 1);
    // Checked before std::stoul, which would accept a sign or leading space and throw its own
    // exception types. The cast matters because std::isxdigit is undefined for negative char
    // values.
    const bool hex = std::all_of(digits.begin(), digits.end(),
                                 [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!hex || (digits.size() != 6 && digits.size() != 8)) {
        throw FieldError("", "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    }
    auto channel = [&](std::size_t index) {
        return static_cast<float>(std::stoul(digits.substr(index * 2, 2), nullptr, 16)) / 255.0f;
    };
    // "#FF8000" gives (1, 0.502, 0, 1): 128 / 255 is about 0.502, and alpha is opaque when left
    // out.
    return {channel(0), channel(1), channel(2), digits.size() == 8 ? channel(3) : 1.0f};
}

}  // namespace Engine
