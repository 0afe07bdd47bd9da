#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace Engine {

/// An on/off control: a click flips it. Its optional `graphic` (the check mark) is enabled while on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    /// Raised with the new state whenever the state changes through a click or SetIsOn.
    Event<bool> OnValueChanged;

    /// Whether the toggle is on.
    bool IsOn() const { return isOn; }
    /// Changes the state; raises OnValueChanged when it actually changes.
    void SetIsOn(bool value);
    /// Changes the state without raising OnValueChanged (restoring saved settings).
    void SetIsOnWithoutNotify(bool value);
    /// The check mark enabled while the toggle is on (nullptr: none).
    Graphic* CheckMark() const { return graphic.Get(); }
    void SetCheckMark(Graphic* mark) {
        graphic = mark;
        ShowState();
    }

    void OnPointerClick(PointerEventData& data) override;

    static void Describe(FieldList<Toggle>& fields);

protected:
    void Awake() override { ShowState(); }

private:
    void ShowState();

    bool isOn = false;
    Ref<Graphic> graphic;
};

}  // namespace Engine
