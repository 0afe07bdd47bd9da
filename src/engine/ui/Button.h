#pragma once

#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// A control that raises OnClick when the pointer presses and releases on it without dragging.
class Button : public Selectable, public IPointerClickHandler {
public:
    /// Raised on every click while the button is interactable.
    Event<> OnClick;
    /// Raised after every button's OnClick (one place to hang the click sound on).
    static Event<>& AnyClicked();

    void OnPointerClick(PointerEventData& data) override;

    static void Describe(FieldList<Button>& fields);
};

}  // namespace Engine
