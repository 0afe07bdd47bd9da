#pragma once

#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace Engine {

/// A horizontal control for a value 0..1, set by pressing or dragging along its rectangle (left
/// end 0, right end 1). Its optional `fillRect` is stretched from the left to the value: its
/// maximum anchor's x follows the value.
class Slider : public Selectable,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    /// Raised with the new value whenever the value changes through the pointer or SetValue.
    Event<float> OnValueChanged;

    /// The value, 0..1.
    float Value() const { return value; }
    /// Sets the value (clamped to 0..1); raises OnValueChanged when it actually changes.
    void SetValue(float newValue);
    /// Sets the value (clamped to 0..1) without raising OnValueChanged.
    void SetValueWithoutNotify(float newValue);
    /// The rectangle stretched from the left end to the value (nullptr: none).
    UiRect* FillRect() const { return fillRect.Get(); }
    void SetFillRect(UiRect* rect) {
        fillRect = rect;
        SetValueWithoutNotify(value);
    }

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

    static void Describe(FieldList<Slider>& fields);

protected:
    void Awake() override { SetValueWithoutNotify(value); }

private:
    void SetFromPointer(const PointerEventData& data);

    float value = 0.0f;
    Ref<UiRect> fillRect;
};

}  // namespace Engine
