#pragma once

// The component registry: every component type that content files may name registers its
// namespace-qualified name, a factory, and its editor-set fields with their JSON codecs.
//
//   // Connector.cpp
//   BOLTFALL_REGISTER_COMPONENT(Game::Structures::Connector)
//
//   // Connector.h: the fields a scene file may set (defaults are the member initialisers)
//   static void Describe(Engine::FieldList<Connector>& fields) {
//       ConnectorBase::Describe(fields);          // a base's Describe is a template over the list
//       fields.Field("bolts", &Connector::_bolts);
//   }
//
// Plain records used as field values (a pool configuration, an optional value) describe their
// members the same way and are read from nested JSON objects. Headers declare their fields with
// engine/core/FieldList.h alone; this header, with the JSON library, is for the files that register
// types and read or write fields.

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldList.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"

namespace Engine {

template <typename Owner>
template <typename Value, typename Declaring>
requires std::is_base_of_v<Declaring, Owner> FieldList<Owner>
&FieldList<Owner>::Field(std::string name, Value Declaring::*member) {
    _fields.push_back(
        FieldInfo{std::move(name),
                  [member](void* owner, const Json& value, FieldContext& context) {
                      FieldCodec<Value>::Read(value, static_cast<Owner*>(owner)->*member, context);
                  },
                  [member](const void* owner, FieldContext& context) {
                      return FieldCodec<Value>::Write(static_cast<const Owner*>(owner)->*member, context);
                  }});
    return *this;
}

template <typename T>
std::vector<FieldInfo> DescribeFields() {
    FieldList<T> list;
    if constexpr (Describable<T>)
        T::Describe(list);
    return list.Fields();
}

/// Reads every member of `fields` present in `object` into `owner`; unknown keys are errors.
void ReadFields(const std::vector<FieldInfo>& fields, void* owner, const Json& object, FieldContext& context);
Json WriteFields(const std::vector<FieldInfo>& fields, const void* owner, FieldContext& context);

/// A registered component type.
struct ComponentType {
    std::string name;       // "Game.Structures.Connector"
    std::string shortName;  // "Connector"
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component&)> cast;  // to the registered type, for the field accessors
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view fieldName) const;
};

class TypeRegistry {
public:
    template <typename T>
    static bool Register() {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType type{Engine::TypeName<T>(),
                           Engine::ShortTypeName<T>(),
                           std::type_index(typeid(T)),
                           [] { return std::make_unique<T>(); },
                           [](Component& component) -> void* { return static_cast<T*>(&component); },
                           DescribeFields<T>()};
        Add(std::move(type));
        return true;
    }
    /// The type registered under a namespace-qualified name, or nullptr.
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    /// Registered name of the component's dynamic type, or its compiler name with dots.
    static std::string NameOf(const Component& component);
    static std::vector<const ComponentType*> All();

private:
    static void Add(ComponentType type);
};

// --- Codecs -----------------------------------------------------------------------------------

std::string JsonKind(const Json& value);
[[noreturn]] void ThrowFieldType(const Json& value, const char* expected);

template <>
struct FieldCodec<bool> {
    static void Read(const Json& value, bool& out, FieldContext&) {
        if (!value.is_boolean())
            ThrowFieldType(value, "a boolean");
        out = value.get<bool>();
    }
    static Json Write(bool value, FieldContext&) { return value; }
};

template <>
struct FieldCodec<std::int32_t> {
    static void Read(const Json& value, std::int32_t& out, FieldContext&);
    static Json Write(std::int32_t value, FieldContext&) { return value; }
};

/// Floats are JSON numbers, or "Infinity" / "-Infinity".
template <>
struct FieldCodec<float> {
    static void Read(const Json& value, float& out, FieldContext&);
    static Json Write(float value, FieldContext&);
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& value, std::string& out, FieldContext&) {
        if (!value.is_string())
            ThrowFieldType(value, "a string");
        out = value.get<std::string>();
    }
    static Json Write(const std::string& value, FieldContext&) { return value; }
};

/// Vectors are arrays of numbers; a 4-vector (colour) may also be "#RRGGBB" or "#RRGGBBAA".
template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
    using Vector = glm::vec<N, float, glm::defaultp>;
    static void Read(const Json& value, Vector& out, FieldContext& context) {
        if constexpr (N == 4) {
            if (value.is_string()) {
                out = ParseHexColor(value.get<std::string>());
                return;
            }
        }
        if (!value.is_array() || value.size() != static_cast<std::size_t>(N)) {
            ThrowFieldType(value, N == 2   ? "an array of 2 numbers"
                                  : N == 3 ? "an array of 3 numbers"
                                           : "an array of 4 numbers");
        }
        for (glm::length_t i = 0; i < N; ++i) {
            try {
                FieldCodec<float>::Read(value[static_cast<std::size_t>(i)], out[i], context);
            } catch (FieldError& error) {
                error.path = "[" + std::to_string(i) + "]" + error.path;
                throw;
            }
        }
    }
    static Json Write(const Vector& value, FieldContext& context) {
        Json array = Json::array();
        for (glm::length_t i = 0; i < N; ++i)
            array.push_back(FieldCodec<float>::Write(value[i], context));
        return array;
    }
    static glm::vec4 ParseHexColor(const std::string& text);
};
glm::vec4 ParseHexColorText(const std::string& text);
template <glm::length_t N>
glm::vec4 FieldCodec<glm::vec<N, float, glm::defaultp>>::ParseHexColor(const std::string& text) {
    return ParseHexColorText(text);
}

/// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
    static void Read(const Json& value, glm::quat& out, FieldContext& context);
    static Json Write(const glm::quat& value, FieldContext& context);
};

/// Enumerations are their integer values.
template <typename E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& value, E& out, FieldContext& context) {
        std::int32_t raw = 0;
        FieldCodec<std::int32_t>::Read(value, raw, context);
        out = static_cast<E>(raw);
    }
    static Json Write(E value, FieldContext&) { return static_cast<std::int32_t>(value); }
};

template <typename T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& value, std::vector<T>& out, FieldContext& context) {
        if (!value.is_array())
            ThrowFieldType(value, "an array");
        std::vector<T> items(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            try {
                FieldCodec<T>::Read(value[i], items[i], context);
            } catch (FieldError& error) {
                error.path = "[" + std::to_string(i) + "]" + error.path;
                throw;
            }
        }
        out = std::move(items);
    }
    static Json Write(const std::vector<T>& value, FieldContext& context) {
        Json array = Json::array();
        for (const T& item : value)
            array.push_back(FieldCodec<T>::Write(item, context));
        return array;
    }
};

template <typename T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(const Json& value, std::array<T, N>& out, FieldContext& context) {
        if (!value.is_array() || value.size() != N) {
            throw FieldError(
                "", "expected an array of " + std::to_string(N) + " items, got " +
                        (value.is_array() ? std::to_string(value.size()) + " items" : JsonKind(value)));
        }
        for (std::size_t i = 0; i < N; ++i) {
            try {
                FieldCodec<T>::Read(value[i], out[i], context);
            } catch (FieldError& error) {
                error.path = "[" + std::to_string(i) + "]" + error.path;
                throw;
            }
        }
    }
    static Json Write(const std::array<T, N>& value, FieldContext& context) {
        Json array = Json::array();
        for (const T& item : value)
            array.push_back(FieldCodec<T>::Write(item, context));
        return array;
    }
};

/// References name an object by its id in the file (null for none). A reference to a component
/// type names the object that carries it; the first component of that type there is taken.
template <typename T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& value, Ref<T>& out, FieldContext& context) {
        if (value.is_null()) {
            out.Reset();
            return;
        }
        std::string error;
        SceneObject* object = context.ResolveObject(value, error);
        if (!object)
            throw FieldError("", error);
        if constexpr (std::is_same_v<T, SceneObject>) {
            out = Ref<SceneObject>(object);
        } else {
            T* component = object->GetComponent<T>();
            if (!component) {
                throw FieldError("", "object '" + object->Path() + "' has no " + ShortTypeName<T>());
            }
            out = Ref<T>(component);
        }
    }
    static Json Write(const Ref<T>& value, FieldContext& context) {
        T* target = value.Get();
        if (!target)
            return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return context.ReferenceTo(target);
        } else {
            return context.ReferenceTo(&static_cast<Component*>(target)->Owner());
        }
    }
};

/// Plain records with a Describe function are nested JSON objects.
template <typename T>
struct FieldCodec<T, std::enable_if_t<Describable<T> && !std::is_base_of_v<Component, T>>> {
    static void Read(const Json& value, T& out, FieldContext& context) {
        if (!value.is_object())
            ThrowFieldType(value, "an object");
        static const std::vector<FieldInfo> fields = DescribeFields<T>();
        ReadFields(fields, &out, value, context);
    }
    static Json Write(const T& value, FieldContext& context) {
        static const std::vector<FieldInfo> fields = DescribeFields<T>();
        return WriteFields(fields, &value, context);
    }
};

}  // namespace Engine

#define BOLTFALL_CONCAT_INNER(a, b) a##b
#define BOLTFALL_CONCAT(a, b) BOLTFALL_CONCAT_INNER(a, b)
/// Registers a component type under its namespace-qualified name; put it in the type's .cpp file.
#define BOLTFALL_REGISTER_COMPONENT(Type)                                                             \
    namespace {                                                                                       \
    [[maybe_unused]] const bool BOLTFALL_CONCAT(registered_,                                          \
                                                __LINE__) = ::Engine::TypeRegistry::Register<Type>(); \
    }
