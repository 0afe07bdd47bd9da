#pragma once

#include <utility>

namespace Engine {
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace CoreTemplate::Scripts {

/// A value with an enabled flag, normally filled in the editor; holders use the value only when enabled.
template <typename T>
class Optional {
public:
    Optional() = default;
    /// Constructing from a value enables it.
    Optional(T initialValue) : enabled(true), value(std::move(initialValue)) {}

    bool Enabled() const { return enabled; }
    const T& Value() const { return value; }
    /// Writing the value also enables it.
    void SetValue(T newValue) {
        enabled = true;
        value = std::move(newValue);
    }

    // A template's body is compiled where the field list is complete (the .cpp that describes a
    // holder), so the header needs only the declaration of FieldList.
    static void Describe(Engine::FieldList<Optional>& fields) {
        fields.Field("enabled", &Optional::enabled);
        fields.Field("value", &Optional::value);
    }

    bool enabled = false;
    T value{};
};

}  // namespace CoreTemplate::Scripts
