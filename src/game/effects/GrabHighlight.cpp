#include "game/effects/GrabHighlight.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/SpawnEffect.h"
#include "game/structures/ConnectorBase.h"

namespace Game::Effects {

void GrabHighlight::Describe(Engine::FieldList<GrabHighlight>& fields) {
    fields.Field("detachEffect", &GrabHighlight::detachEffect);
}

void GrabHighlight::Start() {
    _connector = Engine::Ref<Game::Structures::ConnectorBase>(
        Owner().GetComponentInParent<Game::Structures::ConnectorBase>());
}

void GrabHighlight::LateUpdate() {
    const Game::Structures::ConnectorBase* connector = _connector.Get();
    const bool connected = connector && connector->IsConnected();
    if (_wasConnected && !connected)
        SpawnEffect(detachEffect, GetTransform().Position(), *this, "detach effect");
    _wasConnected = connected;
    Show(connected);
    if (_pulsing) {
        const double beat = (Engine::Time::GameTime() - _pulseStart) * PulseBeatsPerSecond;
        const float growth =
            PulseGrowth * 0.5f * (1.0f - std::cos(static_cast<float>(beat * 2.0 * 3.14159265358979)));
        GetTransform().SetLocalScale(_restScale * (1.0f + growth));
    }
}

void GrabHighlight::SetPulsing(bool pulsing) {
    if (pulsing == _pulsing)
        return;
    if (pulsing) {
        _restScale = GetTransform().LocalScale();
        _pulseStart = Engine::Time::GameTime();
    } else {
        GetTransform().SetLocalScale(_restScale);
    }
    _pulsing = pulsing;
}

void GrabHighlight::Show(bool shown) {
    // _shown starts true, so a first call with false still reaches the renderers.
    if (shown == _shown)
        return;
    _shown = shown;
    for (Engine::MeshRenderer* renderer : Owner().GetComponents<Engine::MeshRenderer>())
        renderer->SetEnabled(shown);
}

}  // namespace Game::Effects

BOLTFALL_REGISTER_COMPONENT(Game::Effects::GrabHighlight)
