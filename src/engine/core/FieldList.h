#pragma once

// The list of a type's editor-set fields, as a header declares it:
//
//   // Connector.h
//   static void Describe(Engine::FieldList<Connector>& fields) {
//       ConnectorBase::Describe(fields);
//       fields.Field("bolts", &Connector::_bolts);
//   }
//
// This header names the JSON value type without the JSON library. FieldList::Field is defined in
// engine/core/TypeRegistry.h with the codecs: the file that registers the type
// (BOLTFALL_REGISTER_COMPONENT) includes that one, and it is the only place a Describe runs.

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

class SceneObject;

using Json = nlohmann::json;

/// A field value that does not fit its field; `path` grows as the error travels outwards.
struct FieldError : std::runtime_error {
    FieldError(std::string path, const std::string& message)
        : std::runtime_error(message), path(std::move(path)) {}
    std::string path;
};

/// Resolves object references while fields are read, and names objects while they are written.
/// The scene loader provides one per file (ids local to the file); copying a live object
/// provides one that maps the copied hierarchy.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    /// The object a reference value names, or nullptr with `error` set.
    virtual SceneObject* ResolveObject(const Json& reference, std::string& error) = 0;
    /// The reference value that names `object` (null for none).
    virtual Json ReferenceTo(const SceneObject* object) = 0;
};

/// How values of T are read from and written to JSON (specialised in TypeRegistry.h and beside the
/// types that need their own).
template <typename T, typename = void>
struct FieldCodec;
template <typename Owner>
class FieldList;

template <typename T>
concept Describable = requires(FieldList<T>& list) {
    T::Describe(list);
};

/// One editor-set field of a type: a name, a value type for messages, and how to read and write it.
struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json& value, FieldContext& context)> read;
    std::function<Json(const void* owner, FieldContext& context)> write;
};

/// The fields of type Owner, in declaration order.
template <typename Owner>
class FieldList {
public:
    /// Adds the member `member` under `name` (defined in TypeRegistry.h).
    template <typename Value, typename Declaring>
    requires std::is_base_of_v<Declaring, Owner> FieldList& Field(std::string name, Value Declaring::*member);
    const std::vector<FieldInfo>& Fields() const { return _fields; }

private:
    std::vector<FieldInfo> _fields;
};

}  // namespace Engine
