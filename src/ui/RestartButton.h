#pragma once

#include <glm/glm.hpp>

#include "ui/ClickButton.h"

namespace Game::UI {

/// A stand-alone restart button, wherever the layout puts one: its click loads the current level
/// again. No panel is closed first; the level's whole UI goes with the level.
///
/// While the level can no longer be won (the level's progress watch has seen nothing that could
/// change it for its hopeless time), the button pulses, growing and shrinking by PulseAmount about
/// its own size PulsesPerSecond times a second, so the player sees the way out; it is back at its
/// own size as soon as something could change the level again.
class RestartButton : public ClickButton {
public:
    /// How much the pulse grows the button at its largest, as a share of its size.
    static constexpr float PulseAmount = 0.15f;
    /// Pulses per second of game time.
    static constexpr float PulsesPerSecond = 1.5f;

    /// Whether the button is pulsing now.
    bool IsPulsing() const { return _pulseSeconds >= 0.0f; }

protected:
    /// Finds the button and remembers the button's own scale.
    void Start() override;
    /// Pulses while the level is hopeless.
    void Update() override;
    void OnClick() override;

private:
    glm::vec3 _restScale{1.0f};
    // Game seconds into the current pulse run; negative while not pulsing.
    float _pulseSeconds = -1.0f;
};

}  // namespace Game::UI
