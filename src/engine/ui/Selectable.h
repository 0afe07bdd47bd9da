#pragma once

#include "engine/core/Component.h"

namespace Engine {

template <typename Owner>
class FieldList;

/// Base of the controls the pointer operates (buttons, toggles, sliders): the `interactable` flag.
/// A control reacts only while it is interactable, enabled, active, and no canvas group above it
/// says otherwise. It needs a graphic on its object (or a child) for the pointer to reach it.
class Selectable : public Component {
public:
    /// The control's own flag; see IsInteractable for everything that gates it.
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }
    /// Whether the pointer operates the control now.
    bool IsInteractable() const;

    template <typename T>
    static void Describe(FieldList<T>& fields) {
        fields.Field("interactable", &Selectable::interactable);
    }

protected:
    bool interactable = true;
};

}  // namespace Engine
