#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Template.h"

namespace Engine {
class MeshRenderer;
template <typename Owner>
class FieldList;
}  // namespace Engine

namespace Game::Structures {
class ConnectorBase;
}  // namespace Game::Structures

namespace Game::Effects {

/// The glowing ring that tells a finger which connectors can be grabbed: its object's renderers
/// are shown while the connector it belongs to (the nearest one among its parents) holds parts
/// together, and hidden from the frame it comes apart, whether unscrewed or blown off. That frame
/// `detachEffect`, when set, is copied at the ring's place (bolt sparks). Without a connector above
/// it the ring stays hidden.
class GrabHighlight : public Engine::Component {
public:
    /// Copied where the ring was when its connector comes apart; may be empty.
    Engine::Template detachEffect;

    /// How much a pulsing ring grows at the top of a beat (share of its size) and beats a second.
    static constexpr float PulseGrowth = 0.35f;
    static constexpr float PulseBeatsPerSecond = 1.5f;

    /// Whether the ring shows now.
    bool Shown() const { return _shown; }
    /// Makes the ring beat (a hint points at its connector) or sit still again.
    void SetPulsing(bool pulsing);
    bool Pulsing() const { return _pulsing; }
    /// Whether its connector held at the end of the last frame (a change from true fires the
    /// detach effect); an undo puts it back with the connector.
    bool WasConnected() const { return _wasConnected; }
    void RestoreWasConnected(bool connected) { _wasConnected = connected; }

    static void Describe(Engine::FieldList<GrabHighlight>& fields);

protected:
    void Start() override;
    /// After the frame's unscrewing (Update), so the ring is gone in the frame drawn next.
    void LateUpdate() override;

private:
    void Show(bool shown);

    Engine::Ref<Game::Structures::ConnectorBase> _connector;
    bool _shown = true;
    bool _wasConnected = false;
    bool _pulsing = false;
    double _pulseStart = 0.0;
    glm::vec3 _restScale{1.0f};
};

}  // namespace Game::Effects
